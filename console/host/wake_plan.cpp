#include "console/host/wake_plan.h"

#include <algorithm>

int64_t PauseEndNs(const PauseSpan& pause, int64_t arrivedNs)
{
    if (pause.PausesUntilKey == 0 || arrivedNs == TimeNever) return pause.EndNs;
    return pause.StartNs + int64_t(PausesUntilSeen(pause.StartNs, arrivedNs, pause.PausesUntilKey)) * NanosPerMs;
}

PauseNext NextPauseStep(const WakePlan& plan, const PauseSpan& pause, int64_t nowNs, int64_t arrivedNs)
{
    const int64_t endNs = PauseEndNs(pause, arrivedNs);
    // A pause that is over holds no moment still to be shown.
    if (endNs <= nowNs) return {PauseStep::End, endNs};
    // The logic stands where the real clock is: the screen is as it is now
    // until the pause ends.
    if (plan.FramePending) {
        if (FrameGoesOutNow(nowNs, plan.LastFrameNs, plan.CarriesKey, false)) return {PauseStep::Present, nowNs};
        const int64_t dueNs = FrameDueNs(plan.LastFrameNs);
        return {PauseStep::Sleep, arrivedNs == TimeNever ? dueNs : std::min(dueNs, endNs)};
    }
    if (arrivedNs != TimeNever) return {PauseStep::Sleep, endNs};
    // Nothing to show now. Every wake looks at the screen, so the next look
    // is a frame interval after the last frame, or after this wake when
    // that has passed; or when the pause ends, if that is later.
    int64_t lookNs = FrameDueNs(plan.LastFrameNs);
    if (lookNs <= nowNs) lookNs = FrameDueNs(nowNs);
    return {PauseStep::Sleep, std::max(endNs, lookNs)};
}

static void LeaveClock(LogicClock& clock, int64_t nowNs)
{
    if (clock.AtClock) clock.LogicNs = nowNs;
    clock.AtClock = false;
}

PauseSpan BeginDelay(LogicClock& clock, int64_t nowNs, unsigned milliseconds)
{
    LeaveClock(clock, nowNs);
    const int64_t endNs = NextDelayDeadline(clock.DelayDeadlineNs, nowNs, milliseconds);
    return PauseSpan{endNs - int64_t(milliseconds) * NanosPerMs, endNs, 0};
}

PauseSpan BeginDelayUntilKey(LogicClock& clock, int64_t nowNs, unsigned milliseconds)
{
    LeaveClock(clock, nowNs);
    const int64_t startNs = NextDelayDeadline(clock.DelayDeadlineNs, nowNs, 0);
    return PauseSpan{startNs, startNs + int64_t(milliseconds) * NanosPerMs, milliseconds};
}

bool DelayEndedBy(const LogicClock& clock, int64_t seenNs, unsigned milliseconds)
{
    if (clock.AtClock || clock.DelayDeadlineNs < seenNs - DelayStallLimitNs / 2) return false;
    return clock.DelayDeadlineNs + int64_t(milliseconds) * NanosPerMs <= seenNs;
}

void EndDelay(LogicClock& clock, int64_t endNs)
{
    clock.DelayDeadlineNs = endNs;
    clock.LogicNs = std::max(clock.LogicNs, endNs);
}

unsigned PausesTaken(const PauseSpan& pause, int64_t endedNs) { return unsigned((endedNs - pause.StartNs) / NanosPerMs); }

void NoteFramePending(WakePlan& plan, bool carriesKey)
{
    plan.FramePending = true;
    plan.CarriesKey = plan.CarriesKey || carriesKey;
}

void NoteFrameUnchanged(WakePlan& plan)
{
    plan.FramePending = false;
    plan.CarriesKey = false;
}

void NoteFrameWentOut(WakePlan& plan, int64_t atNs)
{
    plan.LastFrameNs = atNs;
    NoteFrameUnchanged(plan);
}
