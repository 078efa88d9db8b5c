#pragma once
// A round of the game for the benchmarks, on whichever host the executable
// links: started from the title screen as the program starts it, then played
// a tick at a time with the same calls PlayRound makes, so a benchmark can
// time each tick and stop when it likes.

// DrawTitleScreen, then SetUpRound with min(bugCount, 24) bugs; slots beyond
// 24, up to bugCount (at most 100), are then taken at once, each bug on a
// cell no earlier bug was placed on. Needs InitBugTables to have run.
void StartBenchRound(int bugCount);

// One tick: every bug slot in use takes its turn, each followed by PollKeys
// and the slow-down pause, then FinishTick. True when PollKeys reported
// Escape: the tick stopped there and the round is over.
bool PlayTick();
