// idle-cpu: a loop that asks KeyWaiting again and again without a pause, as
// every dialog waits, must leave the processor alone: its CPU time over the
// wall-clock time it ran.

#include <sys/resource.h>

#include "bench/bench_terminal.h"
#include "console/console.h"

constexpr int64_t IdleRunNs = 3'000'000'000;

static int64_t ThreadCpuNs()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    auto ns = [](const timeval& time) { return int64_t(time.tv_sec) * 1'000'000'000 + int64_t(time.tv_usec) * 1000; };
    return ns(usage.ru_utime) + ns(usage.ru_stime);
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
