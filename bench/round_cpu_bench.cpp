// round-cpu: the game's own executable in a pseudo-terminal, a 24-bug round
// left to run with no keys: the whole process's CPU time over the wall time,
// read from /proc, and how often it woke (its voluntary context switches:
// every sleep it chose, each of which ends in a wake-up). Beside it, in the
// same window, the reference loop of bench/poll_loop.cpp in a pseudo-terminal
// of its own, a naive game's poll and 1 ms sleep: the round's cost is given
// over that loop's, so that the figure means the same on a slow machine as
// on a fast one. Then the game at the bug-count prompt, where nothing moves.

#include <sys/types.h>

#include "bench/bench_terminal.h"
#include "bench/game_process.h"

constexpr int RoundBugs = 24;
constexpr int RoundMs = 20000;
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

struct SideBySide {
    CpuShare Round;
    CpuShare Reference;
};

// The round and the reference loop over the same stretch of time.
static SideBySide MeasureBesideReference(PtySession& game, PtySession& reference, int milliseconds)
{
    const ProcessCpu gameBefore = ReadProcessCpu(game.Program);
    const ProcessCpu referenceBefore = ReadProcessCpu(reference.Program);
    const int64_t startNs = BenchNowNs();
    PumpFor(game, milliseconds);
    const ProcessCpu gameAfter = ReadProcessCpu(game.Program);
    const ProcessCpu referenceAfter = ReadProcessCpu(reference.Program);
    const int64_t wallNs = BenchNowNs() - startNs;
    return SideBySide{ShareOf(gameBefore, gameAfter, wallNs), ShareOf(referenceBefore, referenceAfter, wallNs)};
}

int main()
{
    PtySession session;
    StartGameProcess(session, PtyAnswers::Attributes);
    PumpFor(session, SettleMs);
    const CpuShare prompt = MeasureFor(session, PromptMs);

    PtySession reference;
    PtyOptions referenceOptions;
    referenceOptions.Program = CRAWLY_POLL_LOOP;
    StartPty(reference, referenceOptions);

    StartGameRound(session, RoundBugs);
    PumpFor(session, SettleMs);
    const SideBySide round = MeasureBesideReference(session, reference, RoundMs);
    EndGameProcess(session);

    Report("round-cpu-over-poll-loop: " + Decimal(round.Round.Share / round.Reference.Share, 3) +
           " (goal: at most 0.2)");
    Report("round-cpu: " + Decimal(round.Round.Share, 4));
    Report("poll-loop-cpu: " + Decimal(round.Reference.Share, 4));
    Report("round-wake-ups-per-second: " + Decimal(round.Round.WakeUpsPerSecond, 0) + " (goal: at most 75)");
    Report("poll-loop-wake-ups-per-second: " + Decimal(round.Reference.WakeUpsPerSecond, 0));
    Report("prompt-cpu: " + Decimal(prompt.Share, 5) + " (goal: at most 0.0005)");
    Report("prompt-wake-ups-per-second: " + Decimal(prompt.WakeUpsPerSecond, 1));
    return 0;
}
