// round-cpu: the game's own executable in a pseudo-terminal, a 24-bug round
// left to run with no keys: the whole process's CPU time over the wall time,
// read from /proc, and how often it was woken. Then the same at the
// bug-count prompt, where nothing moves.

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

static CpuShare MeasureFor(PtySession& session, int milliseconds)
{
    const ProcessCpu before = ReadProcessCpu(session.Program);
    const int64_t startNs = BenchNowNs();
    PumpFor(session, milliseconds);
    const ProcessCpu after = ReadProcessCpu(session.Program);
    const double wallNs = double(BenchNowNs() - startNs);
    return CpuShare{double(after.RunNs - before.RunNs) / wallNs,
                    double(after.WakeUps - before.WakeUps) / (wallNs / 1e9)};
}

int main()
{
    PtySession session;
    StartGameProcess(session, PtyAnswers::Attributes);
    PumpFor(session, SettleMs);
    const CpuShare prompt = MeasureFor(session, PromptMs);

    StartGameRound(session, RoundBugs);
    PumpFor(session, SettleMs);
    const CpuShare round = MeasureFor(session, RoundMs);
    EndGameProcess(session);

    Report("round-cpu: " + Decimal(round.Share, 4) + " (goal: at most 0.012)");
    Report("round-wake-ups-per-second: " + Decimal(round.WakeUpsPerSecond, 0));
    Report("prompt-cpu: " + Decimal(prompt.Share, 5) + " (goal: at most 0.0005)");
    Report("prompt-wake-ups-per-second: " + Decimal(prompt.WakeUpsPerSecond, 1));
    return 0;
}
