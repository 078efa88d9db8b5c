#include "bench/round_script.h"

#include <random>

constexpr int PlayfieldLeft = 3;     // inside the frame at columns 2 and 79
constexpr int PlayfieldRight = 78;
constexpr int PlayfieldTop = 3;      // inside the frame at rows 2 and 24
constexpr int PlayfieldBottom = 23;
constexpr uint8_t FrameAttr = 0x2F;  // white on green, the playfield's border
constexpr uint8_t BugGlyphs[5] = {'x', 0x11, 0xEA, '+', 'o'};
constexpr uint8_t BugAttrs[5] = {15, 3, 9, 13, 14};

void ApplyChange(uint8_t* cells, const CellChange& change)
{
    const int offset = (change.Row - 1) * 160 + (change.Column - 1) * 2;
    cells[offset] = change.Char;
    cells[offset + 1] = change.Attr;
}

static void DrawFrame(uint8_t* cells)
{
    auto put = [cells](int column, int row, uint8_t character) {
        ApplyChange(cells, CellChange{uint8_t(column), uint8_t(row), character, FrameAttr});
    };
    for (int column = 3; column <= 78; ++column) {
        put(column, 2, 205);
        put(column, 24, 205);
    }
    for (int row = 3; row <= 23; ++row) {
        put(2, row, 186);
        put(79, row, 186);
    }
    put(2, 2, 201);
    put(79, 2, 187);
    put(2, 24, 200);
    put(79, 24, 188);
}

RoundScript MakeRoundScript(int ticks, uint32_t seed)
{
    RoundScript script;
    script.Ticks = ticks;
    for (int offset = 0; offset < RoundBytes; offset += 2) {
        script.Start[offset] = ' ';
        script.Start[offset + 1] = 0x07;
    }
    DrawFrame(script.Start);

    std::mt19937 random(seed);
    auto below = [&random](int n) { return int(random() % uint32_t(n)); };
    struct Bug {
        int Column;
        int Row;
    };
    Bug bugs[RoundBugs];
    for (int index = 0; index < RoundBugs; ++index) {
        bugs[index] = {PlayfieldLeft + below(76), PlayfieldTop + below(21)};
        ApplyChange(script.Start, CellChange{uint8_t(bugs[index].Column), uint8_t(bugs[index].Row),
                                             BugGlyphs[index % 5], BugAttrs[index % 5]});
    }

    static constexpr int steps[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    for (int tick = 0; tick < ticks; ++tick) {
        for (int index = 0; index < RoundBugs; ++index) {
            Bug& bug = bugs[index];
            const int* step = steps[below(8)];
            int column = bug.Column + step[0];
            int row = bug.Row + step[1];
            // At an edge the bug bounces back the way it came.
            if (column < PlayfieldLeft || column > PlayfieldRight) column = bug.Column - step[0];
            if (row < PlayfieldTop || row > PlayfieldBottom) row = bug.Row - step[1];
            const uint8_t attr = BugAttrs[index % 5];
            RoundTurn turn;
            turn.Left = CellChange{uint8_t(bug.Column), uint8_t(bug.Row), ' ', attr};
            turn.Entered = CellChange{uint8_t(column), uint8_t(row), BugGlyphs[index % 5], attr};
            turn.Pauses = 1 + below(6);
            script.NominalMs += turn.Pauses;
            script.Turns.push_back(turn);
            bug = {column, row};
        }
    }
    return script;
}
