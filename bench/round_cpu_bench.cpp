// round-cpu: the game's own executable in a pseudo-terminal, a 24-bug round
// left to run with no keys: the whole process's CPU time over the wall time,
// read from /proc, and how often it woke (its voluntary context switches:
// every sleep it chose, each of which ends in a wake-up). Beside it, in the
// same window, each in a pseudo-terminal of its own, the reference loop of
// bench/poll_loop.cpp, a naive game's poll and 1 ms sleep, and the floor of
// bench/frame_floor.cpp, one wake and one frame's write a frame interval:
// the round's cost and the floor's are given over the loop's, so that the
// figures mean the same on a slow machine as on a fast one. The machine's
// other work comes and goes within a run, so the stretch is measured as
// several shorter windows one after another and the ratios given are their
// median, with their spread beside it. Then the game at the bug-count
// prompt, where nothing moves.

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "bench/bench_terminal.h"
#include "bench/game_process.h"

constexpr int RoundBugs = 24;
constexpr int RoundMs = 20000;
constexpr int RoundWindows = 5;
constexpr int PromptMs = 5000;
// The round's first frames and the prompt's last are not what is measured.
constexpr int SettleMs = 500;

struct CpuShare {
    double Share = 0;
    double WakeUpsPerSecond = 0;
};

static CpuShare ShareOf(const ProcessCpu& before, const ProcessCpu& after, int64_t wallNs)
{
    return CpuShare{double(after.RunNs - before.RunNs) / double(wallNs),
                    double(after.WakeUps - before.WakeUps) / (double(wallNs) / 1e9)};
}

static CpuShare MeasureFor(PtySession& session, int milliseconds)
{
    const ProcessCpu before = ReadProcessCpu(session.Program);
    const int64_t startNs = BenchNowNs();
    PumpFor(session, milliseconds);
    return ShareOf(before, ReadProcessCpu(session.Program), BenchNowNs() - startNs);
}

// A frame's bytes for the floor: about what a frame of a 24-bug round sends
// (round-bytes-per-wake-up shows what it did in this run).
constexpr int FloorFrameBytes = 60;

// Runs program with a drained pseudo-terminal as its standard input and
// output.
static pid_t StartOnTerminal(DrainedTerminal& terminal, const char* program, const std::string& argument)
{
    OpenDrainedTerminal(terminal);
    const pid_t child = fork();
    if (child < 0) GiveUpBenchmark("cannot start " + std::string(program));
    if (child == 0) {
        setsid();
        if (dup2(terminal.Slave, STDIN_FILENO) < 0 || dup2(terminal.Slave, STDOUT_FILENO) < 0) _exit(127);
        execl(program, program, argument.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

static void Stop(pid_t child)
{
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

struct SideBySide {
    CpuShare Round;
    CpuShare Reference;
    CpuShare Floor;
    double RoundBytesPerWakeUp = 0;
};

// The round, the reference loop and the floor over the same stretch of time.
static SideBySide MeasureSideBySide(PtySession& game, pid_t reference, pid_t floor, int milliseconds)
{
    const ProcessCpu gameBefore = ReadProcessCpu(game.Program);
    const ProcessCpu referenceBefore = ReadProcessCpu(reference);
    const ProcessCpu floorBefore = ReadProcessCpu(floor);
    const size_t bytesBefore = game.Output.size();
    const int64_t startNs = BenchNowNs();
    PumpFor(game, milliseconds);
    const ProcessCpu gameAfter = ReadProcessCpu(game.Program);
    const ProcessCpu referenceAfter = ReadProcessCpu(reference);
    const ProcessCpu floorAfter = ReadProcessCpu(floor);
    const int64_t wallNs = BenchNowNs() - startNs;
    const double wakeUps = double(gameAfter.WakeUps - gameBefore.WakeUps);
    return SideBySide{ShareOf(gameBefore, gameAfter, wallNs), ShareOf(referenceBefore, referenceAfter, wallNs),
                      ShareOf(floorBefore, floorAfter, wallNs),
                      double(game.Output.size() - bytesBefore) / (wakeUps > 0 ? wakeUps : 1)};
}

// The round, the reference loop and the floor over windows of the same
// stretch, one after another.
static std::vector<SideBySide> MeasureWindows(PtySession& game, pid_t reference, pid_t floor, int windows,
                                              int milliseconds)
{
    std::vector<SideBySide> measured;
    for (int window = 0; window < windows; ++window)
        measured.push_back(MeasureSideBySide(game, reference, floor, milliseconds / windows));
    return measured;
}

// The whole stretch's figures from its windows, which are of equal length.
static SideBySide Overall(const std::vector<SideBySide>& windows)
{
    SideBySide total;
    for (const SideBySide& window : windows) {
        total.Round.Share += window.Round.Share / double(windows.size());
        total.Round.WakeUpsPerSecond += window.Round.WakeUpsPerSecond / double(windows.size());
        total.Reference.Share += window.Reference.Share / double(windows.size());
        total.Reference.WakeUpsPerSecond += window.Reference.WakeUpsPerSecond / double(windows.size());
        total.Floor.Share += window.Floor.Share / double(windows.size());
        total.RoundBytesPerWakeUp += window.RoundBytesPerWakeUp / double(windows.size());
    }
    return total;
}

struct RatioSpread {
    double Median = 0;
    double Least = 0;
    double Most = 0;
};

// share picks a process's share of a window; each window's is over the
// reference loop's in the same window.
template <typename Pick>
static RatioSpread RatiosOverReference(const std::vector<SideBySide>& windows, Pick share)
{
    std::vector<double> ratios;
    for (const SideBySide& window : windows) ratios.push_back(share(window) / window.Reference.Share);
    std::sort(ratios.begin(), ratios.end());
    const size_t middle = ratios.size() / 2;
    const double median = ratios.size() % 2 == 1 ? ratios[middle] : (ratios[middle - 1] + ratios[middle]) / 2;
    return RatioSpread{median, ratios.front(), ratios.back()};
}

static std::string Spread(const RatioSpread& ratio)
{
    return Decimal(ratio.Least, 3) + " to " + Decimal(ratio.Most, 3) + " over " + std::to_string(RoundWindows) +
           " windows of " + std::to_string(RoundMs / RoundWindows / 1000) + " s";
}

int main()
{
    PtySession session;
    StartGameProcess(session, PtyAnswers::Attributes);
    PumpFor(session, SettleMs);
    const CpuShare prompt = MeasureFor(session, PromptMs);

    static DrainedTerminal referenceTerminal;
    static DrainedTerminal floorTerminal;
    const pid_t reference = StartOnTerminal(referenceTerminal, CRAWLY_POLL_LOOP, "");
    const pid_t floor = StartOnTerminal(floorTerminal, CRAWLY_FRAME_FLOOR, std::to_string(FloorFrameBytes));

    StartGameRound(session, RoundBugs);
    PumpFor(session, SettleMs);
    const std::vector<SideBySide> windows = MeasureWindows(session, reference, floor, RoundWindows, RoundMs);
    const SideBySide round = Overall(windows);
    const RatioSpread roundRatio = RatiosOverReference(windows, [](const SideBySide& w) { return w.Round.Share; });
    const RatioSpread floorRatio = RatiosOverReference(windows, [](const SideBySide& w) { return w.Floor.Share; });
    Stop(reference);
    Stop(floor);
    EndGameProcess(session);

    Report("round-cpu-over-poll-loop: " + Decimal(roundRatio.Median, 3) + " (goal: at most 0.2)");
    Report("round-cpu-over-poll-loop-spread: " + Spread(roundRatio));
    Report("round-cpu: " + Decimal(round.Round.Share, 4));
    Report("poll-loop-cpu: " + Decimal(round.Reference.Share, 4));
    Report("frame-floor-over-poll-loop: " + Decimal(floorRatio.Median, 3) + " (one wake and a " +
           std::to_string(FloorFrameBytes) + "-byte write a frame interval, nothing drawn)");
    Report("frame-floor-over-poll-loop-spread: " + Spread(floorRatio));
    Report("round-bytes-per-wake-up: " + Decimal(round.RoundBytesPerWakeUp, 1));
    Report("round-wake-ups-per-second: " + Decimal(round.Round.WakeUpsPerSecond, 0) + " (goal: at most 75)");
    Report("poll-loop-wake-ups-per-second: " + Decimal(round.Reference.WakeUpsPerSecond, 0));
    Report("prompt-cpu: " + Decimal(prompt.Share, 5) + " (goal: at most 0.0005)");
    Report("prompt-wake-ups-per-second: " + Decimal(prompt.WakeUpsPerSecond, 1));
    return 0;
}
