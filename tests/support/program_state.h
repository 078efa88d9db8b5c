#pragma once
// The headless host and the whole program back to their start state. Every
// test fixture calls it first.

void ResetProgramState();
