// idle-cpu: a loop that asks KeyWaiting again and again without a pause, as
// every dialog waits, must leave the processor alone: its CPU time over the
// wall-clock time it ran, until a key typed after five seconds ends it.

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <thread>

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
    // The key comes from the terminal's other end, as a player's would.
    std::thread typist([&terminal] {
        std::this_thread::sleep_for(std::chrono::nanoseconds(IdleRunNs));
        if (write(terminal.Master, "k", 1) != 1) std::_Exit(2);
    });
    long polls = 0;
    while (!KeyWaiting()) ++polls;
    const double cpuNs = double(ThreadCpuNs() - startCpuNs);
    const double wallNs = double(BenchNowNs() - startNs);
    typist.join();
    if (ReadKeyByte() != 'k') {
        Report("idle-cpu: the loop saw another key than the one typed");
        ExitProgram(1);
    }

    Report("idle-cpu: " + Decimal(cpuNs / wallNs, 5) + " (goal: at most 0.001)");
    Report("idle-polls-per-second: " + Decimal(double(polls) / (wallNs / 1e9), 1));
    ExitProgram(0);
}
