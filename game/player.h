#pragma once
// The player's keys, read between bug turns: the cursor and its walls, the
// switches, the slow-down and the spray.

// 1 to 6 looks at the keyboard, 1 ms apart, at most one key a look. True when
// Escape was pressed: the round must end at once.
bool PollKeys();

// Reads one key and acts on it; true for Escape.
bool HandleKey();

// One cursor move by (dx, dy), one of the four unit steps.
void StepCursor(int dx, int dy);
