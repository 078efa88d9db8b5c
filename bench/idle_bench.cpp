// idle-cpu: a loop that asks KeyWaiting again and again without a pause, as
// every dialog waits, must leave the processor alone: its CPU time over the
// wall-clock time it ran.

#include <time.h>

#include "bench/bench_terminal.h"
#include "console/console.h"

constexpr int64_t IdleRunNs = 5'000'000'000;

// The thread's exact run time; getrusage counts in scheduler ticks, too
// coarse for the few milliseconds an idle loop may spend in seconds.
static int64_t ThreadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

int main()
{
    DrainedTerminal terminal;
    OpenDrainedTerminal(terminal);
    BecomeTerminalProgram(terminal);
    StartConsole();
    WriteText("waiting for a key");
    DelayMs(50);

    const int64_t startNs = BenchNowNs();
    const int64_t startCpuNs = ThreadCpuNs();
    long polls = 0;
    while (BenchNowNs() - startNs < IdleRunNs) {
        KeyWaiting();
        ++polls;
    }
    const double cpuNs = double(ThreadCpuNs() - startCpuNs);
    const double wallNs = double(BenchNowNs() - startNs);

    Report("idle-cpu: " + Decimal(cpuNs / wallNs, 5) + " (goal: at most 0.001)");
    Report("idle-polls-per-second: " + Decimal(double(polls) / (wallNs / 1e9), 0));
    ExitProgram(0);
}
