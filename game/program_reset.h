#pragma once
// Puts the whole program back to its start state, every layer from the
// bottom up: the console with its cell buffer, printer channel and heap, the
// screen toolkit, the field editor, the comment pages, the record data and
// the game. The host is not touched: whoever chose it resets it. Tests and
// benchmarks call it so that each starts from the program's start.

void ResetProgram();
