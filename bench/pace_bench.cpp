// pace: how long the pauses of many game ticks really take through the
// console's DelayMs on the terminal host, against the sum of the pauses asked
// for. The screen changes as in a round, so presenting is paid for too.


#include "bench/bench_terminal.h"
#include "bench/round_script.h"
#include "console/console.h"

constexpr int PaceTicks = 60;
constexpr uint32_t PaceSeed = 1;

int main()
{
    DrainedTerminal terminal;
    OpenDrainedTerminal(terminal);
    BecomeTerminalProgram(terminal);
    StartConsole();

    const RoundScript script = MakeRoundScript(PaceTicks, PaceSeed);
    ShowRoundStart(script);

    const int64_t startNs = BenchNowNs();
    PlayRoundTurns(script);
    const double elapsedMs = double(BenchNowNs() - startNs) / 1e6;

    Report("pace: " + Decimal(elapsedMs / script.NominalMs, 4) + " (goal: at most 1.01)");
    Report("pace-nominal-ms: " + std::to_string(script.NominalMs));
    ExitProgram(0);
}
