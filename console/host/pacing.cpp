#include "console/host/pacing.h"

#include <algorithm>

int64_t NextDelayDeadline(int64_t deadlineNs, int64_t nowNs, unsigned milliseconds)
{
    if (deadlineNs < nowNs - DelayStallLimitNs) deadlineNs = nowNs;
    return deadlineNs + int64_t(milliseconds) * NanosPerMs;
}

unsigned PausesUntilSeen(int64_t startNs, int64_t seenNs, unsigned pauses)
{
    const int64_t elapsedNs = seenNs - startNs;
    const int64_t ended = elapsedNs <= 0 ? 1 : (elapsedNs + NanosPerMs - 1) / NanosPerMs;
    return unsigned(std::clamp<int64_t>(ended, 1, int64_t(pauses)));
}

int64_t DueFrameMarkNs(int64_t lastFrameNs, int64_t nowNs)
{
    const int64_t dueNs = FrameDueNs(lastFrameNs);
    return nowNs >= dueNs && nowNs - dueNs < FrameIntervalNs ? dueNs : nowNs;
}

bool FrameGoesOutNow(int64_t nowNs, int64_t lastFrameNs, bool carriesKey, bool keysWaiting)
{
    return (carriesKey && !keysWaiting) || nowNs >= FrameDueNs(lastFrameNs);
}

int64_t DecoderWakeNs(int64_t decoderDeadlineMs, int64_t nowNs)
{
    if (decoderDeadlineMs < 0) return TimeNever;
    const int64_t nextWholeMs = (nowNs / NanosPerMs + 1) * NanosPerMs;
    const int64_t deadlineNs = decoderDeadlineMs * NanosPerMs;
    return deadlineNs > nowNs ? deadlineNs : nextWholeMs;
}

int64_t CallerWakeNs(int maxMs, int64_t nowNs)
{
    if (maxMs < 0) return TimeNever;
    return nowNs + int64_t(maxMs) * NanosPerMs;
}

bool WaitSpan(int64_t wakeNs, int64_t nowNs, timespec& span)
{
    if (wakeNs == TimeNever) return false;
    const int64_t remainingNs = wakeNs > nowNs ? wakeNs - nowNs : 0;
    span.tv_sec = time_t(remainingNs / 1'000'000'000);
    span.tv_nsec = long(remainingNs % 1'000'000'000);
    return true;
}
