#pragma once
// A round of the game for the benchmarks, on whichever host the executable
// links: started from the title screen as the program starts it, then played
// a tick at a time with the game's own PlayTick, so a benchmark can
// time each tick and stop when it likes.

#include "game/round_loop.h"

// DrawTitleScreen, then SetUpRound with min(bugCount, 24) bugs; slots beyond
// 24, up to bugCount (at most 100), are then taken at once, each bug on a
// cell no earlier bug was placed on. Needs InitBugTables to have run.
void StartBenchRound(int bugCount);
