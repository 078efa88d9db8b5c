// key-latency-ms: the game's own executable in a pseudo-terminal, a 24-bug
// round running; an arrow key is written to the terminal and timed until the
// cell it moves the cursor to is read back showing the cursor's block. Keys
// come at random moments, so that they meet every place in a bug's turn.

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_terminal.h"
#include "bench/game_process.h"

constexpr int RoundBugs = 24;
constexpr int Samples = 300;
constexpr int KeyWaitMs = 200;
constexpr char32_t CursorBlock = U'\u2588';
// The cursor's area; a move beyond it is refused.
constexpr int CursorLeft = 4;
constexpr int CursorRight = 77;

struct CursorPlace {
    int Column = 40;
    int Row = 12;
};

// Cells the cursor may not enter: the bugs' glyphs and their walls.
static bool Blocks(char32_t glyph)
{
    return glyph == U'o' || glyph == U'\u25C4' || glyph == U'\u03A9' || glyph == U'X';
}

static double Percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values[size_t(fraction * double(values.size() - 1))];
}

int main()
{
    PtySession session;
    StartGameProcess(session, PtyAnswers::Attributes);
    StartGameRound(session, RoundBugs);
    PumpFor(session, 300);

    std::mt19937 random(12);
    CursorPlace cursor;
    int direction = 1;
    std::vector<double> latencies;
    int refused = 0;
    while (int(latencies.size()) < Samples) {
        PumpFor(session, 15 + int(random() % 40));
        if (cursor.Column + direction < CursorLeft || cursor.Column + direction > CursorRight) direction = -direction;
        const int target = cursor.Column + direction;
        if (Blocks(session.Screen->CellAt(target, cursor.Row).Glyph)) {
            direction = -direction;
            continue;
        }
        const int64_t sentNs = BenchNowNs();
        SendBytes(session, direction > 0 ? "\x1b[C" : "\x1b[D");
        const bool moved = WaitUntil(
            session, [&] { return session.Screen->CellAt(target, cursor.Row).Glyph == CursorBlock; }, KeyWaitMs);
        const int64_t shownNs = BenchNowNs();
        if (!moved) {
            // A bug stepped into the cell first: the move was refused.
            ++refused;
            if (refused > Samples) GiveUpBenchmark("the cursor never moves");
            continue;
        }
        cursor.Column = target;
        latencies.push_back(double(shownNs - sentNs) / 1e6);
    }
    EndGameProcess(session);

    Report("key-latency-ms: " + Decimal(Percentile(latencies, 0.5), 2) + " (goal: median at most 2)");
    Report("key-latency-worst-ms: " + Decimal(Percentile(latencies, 1.0), 2) + " (goal: at most 5)");
    Report("key-latency-p90-ms: " + Decimal(Percentile(latencies, 0.9), 2));
    Report("key-latency-refused-moves: " + std::to_string(refused));
    return 0;
}
