#pragma once
// A fixed sequence of screen states shaped like a round of the game: 24 bugs
// random-walking on the 76 x 21 playfield inside its frame, two changed cells
// a turn (the blank a bug leaves keeps its attribute), and the pauses between
// turns. The same seed gives the same round, so two presenters can be
// compared on exactly the same screens.

#include <cstdint>
#include <vector>

struct CellChange {
    uint8_t Column = 1;
    uint8_t Row = 1;
    uint8_t Char = ' ';
    uint8_t Attr = 0x07;
};

struct RoundTurn {
    CellChange Left;      // the cell the bug left
    CellChange Entered;   // the cell it moved to
    int Pauses = 1;       // 1 ms pauses after the turn, 1 to 6
};

constexpr int RoundBugs = 24;
constexpr int RoundBytes = 4000;

struct RoundScript {
    uint8_t Start[RoundBytes] = {};   // character and attribute bytes, row by row
    std::vector<RoundTurn> Turns;     // RoundBugs a tick
    int Ticks = 0;
    int NominalMs = 0;                // the sum of all pauses
};

RoundScript MakeRoundScript(int ticks, uint32_t seed);

// Applies a change to a cell buffer laid out like the console's.
void ApplyChange(uint8_t* cells, const CellChange& change);

// On the console: the script's first screen, with the cursor hidden, shown
// and settled.
void ShowRoundStart(const RoundScript& script);
// On the console: every turn's two changes, then the turn's pauses, each
// after a look at the keyboard as the game makes.
void PlayRoundTurns(const RoundScript& script);
