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
        if (!first) nowNs = host.ClockSeenNs = MonotonicNs();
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

// The clock as a pause of milliseconds begins: the reading taken on waking
// serves every pause that ended before it, which is most of them, the
// logic running through a frame's pauses at each wake. A key decoder's
// deadline is settled by a fresh reading.
static int64_t PauseBeginNs(unsigned milliseconds)
{
    TerminalHostRecord& host = TerminalHost;
    if (KeyDecoderDeadline(host.Decoder) < 0 && DelayEndedBy(host.Clock, host.ClockSeenNs, milliseconds))
        return host.ClockSeenNs;
    host.ClockSeenNs = MonotonicNs();
    return host.ClockSeenNs;
}

void HostDelayMs(unsigned milliseconds)
{
    TerminalHostRecord& host = TerminalHost;
    const int64_t nowNs = PauseBeginNs(milliseconds);
    const PauseSpan pause = BeginDelay(host.Clock, nowNs, milliseconds);
    EndDelay(host.Clock, SleepThroughPause(pause, WaitKind::Pause, nowNs));
}

unsigned HostDelayUntilKey(unsigned milliseconds)
{
    TerminalHostRecord& host = TerminalHost;
    if (milliseconds == 0) return 0;
    const int64_t nowNs = PauseBeginNs(milliseconds);
    const PauseSpan pause = BeginDelayUntilKey(host.Clock, nowNs, milliseconds);
    const int64_t endedNs = SleepThroughPause(pause, WaitKind::Pause, nowNs);
    EndDelay(host.Clock, endedNs);
    return PausesTaken(pause, endedNs);
}

// A wait for input ends with the logic at the real clock: everything that
// came is the program's then.
void HostWaitForInput(int maxMs)
{
    TerminalHostRecord& host = TerminalHost;
    const int64_t nowNs = MonotonicNs();
    SleepThroughPause(PauseSpan{nowNs, CallerWakeNs(maxMs, nowNs), 0}, WaitKind::ForInput, nowNs);
    host.Clock.AtClock = true;
}

void HostIdleUntilInput() { HostWaitForInput(-1); }
