// The program's pauses and its waits for input on a terminal: the process
// sleeps from frame to frame, and the logic runs behind the real clock
// through every pause that ended meanwhile (wake_plan.h).

#include <algorithm>

#include "console/host/host.h"
#include "console/host/terminal/terminal_internal.h"

enum class WaitKind {
    Pause,     // ends at its end
    ForInput,  // ends when a key or a break has come, or at its end
};

// Sleeps through the logic's pause, showing the frames that fall due in it;
// gives the moment it ended. nowNs: the clock as the pause began. A pause
// that ended while the process slept is over at once: the logic runs through
// it without a look at anything but the keys that have come.
static int64_t SleepThroughPause(const PauseSpan& pause, WaitKind kind, int64_t nowNs)
{
    TerminalHostRecord& host = TerminalHost;
    if (kind == WaitKind::Pause && pause.EndNs <= nowNs) {
        if (KeyDecoderDeadline(host.Decoder) >= 0) ResolveKeyTimeout(nowNs);
        return PauseEndNs(pause, FirstArrivalNs());
    }
    for (bool first = true;; first = false) {
        ServiceSignals();
        if (!first) nowNs = MonotonicNs();
        if (KeyDecoderDeadline(host.Decoder) >= 0) ResolveKeyTimeout(nowNs);
        const int64_t arrivedNs = FirstArrivalNs();
        if (kind == WaitKind::ForInput && arrivedNs != TimeNever) return nowNs;
        const PauseNext next = NextPauseStep(host.Plan, pause, nowNs, kind == WaitKind::Pause ? arrivedNs : TimeNever);
        switch (next.Step) {
        case PauseStep::End:
            return next.AtNs;
        case PauseStep::Present:
            WriteFrame(nowNs);
            break;
        case PauseStep::Sleep:
            // Input is read as it comes, so that its bytes carry their own
            // time, not the time the pause ended.
            WaitUntil(std::min(next.AtNs, DecoderWakeNs(KeyDecoderDeadline(host.Decoder), nowNs)));
            break;
        }
    }
}

// A pause starts from where the logic stands; the logic never goes back in
// time, even where the running deadline pays a wait back.
static int64_t BeginPause()
{
    TerminalHostRecord& host = TerminalHost;
    const int64_t nowNs = MonotonicNs();
    if (host.LogicAtClock) host.LogicNs = nowNs;
    host.LogicAtClock = false;
    return nowNs;
}

static void EndPause(int64_t endNs)
{
    TerminalHostRecord& host = TerminalHost;
    host.DelayDeadlineNs = endNs;
    host.LogicNs = std::max(host.LogicNs, endNs);
}

void HostDelayMs(unsigned milliseconds)
{
    TerminalHostRecord& host = TerminalHost;
    const int64_t nowNs = BeginPause();
    const int64_t endNs = NextDelayDeadline(host.DelayDeadlineNs, nowNs, milliseconds);
    const int64_t startNs = endNs - int64_t(milliseconds) * NanosPerMs;
    EndPause(SleepThroughPause(PauseSpan{startNs, endNs, 0}, WaitKind::Pause, nowNs));
}

unsigned HostDelayUntilKey(unsigned milliseconds)
{
    TerminalHostRecord& host = TerminalHost;
    if (milliseconds == 0) return 0;
    const int64_t nowNs = BeginPause();
    const int64_t startNs = NextDelayDeadline(host.DelayDeadlineNs, nowNs, 0);
    const int64_t endNs = startNs + int64_t(milliseconds) * NanosPerMs;
    const int64_t endedNs = SleepThroughPause(PauseSpan{startNs, endNs, milliseconds}, WaitKind::Pause, nowNs);
    EndPause(endedNs);
    return unsigned((endedNs - startNs) / NanosPerMs);
}

// A wait for input ends with the logic at the real clock: everything that
// came is the program's then.
void HostWaitForInput(int maxMs)
{
    TerminalHostRecord& host = TerminalHost;
    const int64_t nowNs = MonotonicNs();
    SleepThroughPause(PauseSpan{nowNs, CallerWakeNs(maxMs, nowNs), 0}, WaitKind::ForInput, nowNs);
    host.LogicAtClock = true;
}

void HostIdleUntilInput() { HostWaitForInput(-1); }
