// round-pace: a 24-bug round on the real clock, the terminal host presenting
// into a pseudo-terminal: the mean wall time of a tick over the mean of the
// pauses the tick asked for.
//
// The nominal of a tick is counted, not estimated: the console adds up the
// milliseconds every DelayMs and DelayUntilKey lasted by the game's clock
// (Console.AskedPauseMs). That covers PollKeys' 1 ms pauses, however many
// polls its random draw gave, and the slow-down pause after every turn, and
// it leaves the round's random draws and its calls exactly as in the game.

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_terminal.h"
#include "bench/game_round.h"
#include "console/console.h"
#include "game/game_state.h"

constexpr int PaceTicks = 300;
constexpr int PaceBugs = 24;
// A bare Escape is taken after the key decoder's timeout, a tick or so.
constexpr int EscapeTickLimit = 20;

struct TickTiming {
    int64_t WallNs = 0;
    uint64_t NominalMs = 0;
};

int main()
{
    DrainedTerminal terminal;
    OpenDrainedTerminal(terminal);
    BecomeTerminalProgram(terminal);
    StartConsole();
    InitBugTables();
    StartBenchRound(PaceBugs);
    // The first frame, and a running pause deadline that starts now.
    DelayMs(50);

    std::vector<TickTiming> ticks;
    ticks.reserve(PaceTicks);
    const uint64_t bytesBefore = terminal.BytesShown;
    for (int tick = 0; tick < PaceTicks; ++tick) {
        const uint64_t askedBefore = Console.AskedPauseMs;
        const int64_t startNs = BenchNowNs();
        if (PlayTick()) {
            Report("round-pace: the round ended before its Escape was typed");
            ExitProgram(1);
        }
        ticks.push_back(TickTiming{BenchNowNs() - startNs, Console.AskedPauseMs - askedBefore});
    }

    const uint64_t bytesShown = terminal.BytesShown - bytesBefore;
    if (bytesShown == 0) {
        Report("round-pace: the round never reached the terminal");
        ExitProgram(1);
    }

    // The player's Escape ends the round, as it would end PlayRound.
    if (write(terminal.Master, "\x1b", 1) != 1) {
        Report("round-pace: could not type Escape");
        ExitProgram(1);
    }
    int extraTicks = 0;
    while (!PlayTick()) {
        if (++extraTicks > EscapeTickLimit) {
            Report("round-pace: the typed Escape never ended the round");
            ExitProgram(1);
        }
    }
    if (GameState.LastKey != 27) {
        Report("round-pace: the round ended on another key");
        ExitProgram(1);
    }

    int64_t wallNs = 0;
    uint64_t nominalMs = 0;
    double slowestTick = 0;
    for (const TickTiming& tick : ticks) {
        wallNs += tick.WallNs;
        nominalMs += tick.NominalMs;
        slowestTick = std::max(slowestTick, double(tick.WallNs) / 1e6 / double(tick.NominalMs));
    }
    const double meanTickMs = double(wallNs) / 1e6 / PaceTicks;
    const double meanNominalMs = double(nominalMs) / PaceTicks;
    Report("round-pace: " + Decimal(meanTickMs / meanNominalMs, 4) + " (goal: at most 1.01)");
    Report("round-pace-tick-ms: " + Decimal(meanTickMs, 2) + " (nominal " + Decimal(meanNominalMs, 2) + ")");
    Report("round-pace-slowest-tick: " + Decimal(slowestTick, 3));
    Report("round-pace-bytes-per-tick: " + Decimal(double(bytesShown) / PaceTicks, 1));
    ExitProgram(0);
}
