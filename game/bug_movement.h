#pragma once
// One bug's turn within a tick.

#include <cstdint>

// Slot i (1..BugCount), whatever its state: random direction changes, bounces
// off the playfield's edges, the food pull, the obstacle test and search,
// building, multiplying, the move itself, and erasing and drawing the glyph.
void StepBug(int i);

// Searches the neighbouring cells for a blank one in a random order of signs
// and sets BugDX[i], BugDY[i] to the first found, (0, 0) when none is.
void FindFreeDirection(int i);

// -1, 0 or +1 for negative, zero or positive value.
int sign(int value);
