#pragma once
// Puts every layer of the system back to the program's start state, from the
// bottom layer up. Every test fixture calls it first.

void ResetProgramState();
