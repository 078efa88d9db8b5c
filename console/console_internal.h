#pragma once
// Shared between the console's own files, not part of its interface.

#include <cstdint>

// Writes one byte at the cursor with the control bytes' meanings, without
// looking for a Ctrl-Break.
void PutConsoleByte(uint8_t character);

// Acts on a pending Ctrl-Break: the pending keys go, "^C" and a line end are
// written, and the program ends with 255.
void CheckBreak();

// Hands the screen to the host at a wait point; a host that can no longer
// show it makes this a fatal error.
void PresentScreen();

// The C++ runtime's new handler once the console has started: run-time error
// 203 after the exit routines.
void OnRuntimeMemoryExhausted();
