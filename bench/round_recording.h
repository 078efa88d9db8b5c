#pragma once
// A real round of the game recorded frame by frame: the game's own tick loop
// on the headless host, whose pauses advance a virtual clock, with the
// screen taken whenever the terminal host's frame cap would let a frame out.
// Two presenters replaying it see exactly the frames a player's terminal got.

#include <cstdint>
#include <vector>

#include "bench/round_script.h"

struct RecordedRound {
    uint8_t Start[RoundBytes] = {};                 // the screen of the round's first frame
    std::vector<std::vector<CellChange>> Frames;    // what each later frame changed
    int Ticks = 0;
    int BugsAtStart = 0;
    int BugsAtEnd = 0;      // more than at the start: bugs were born
    bool BorerSeen = false; // a borer period came
};

// Puts the whole program back to its start state on the headless host, seeds
// its random numbers and starts a round of bugCount bugs (StartBenchRound).
void StartHeadlessRound(int bugCount, uint64_t seed);

// Plays ticks ticks of a round of bugs seeded with seed, with no keys.
RecordedRound RecordRound(int bugs, int ticks, uint64_t seed);
