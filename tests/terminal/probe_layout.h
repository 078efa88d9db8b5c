#pragma once
// Where the console probe draws what, in screen cells of the 80 x 25 screen;
// shared by the probe and the tests that read its screen.

#include <cstdint>

constexpr int ProbeGlyphLeft = 2;          // code 32 * r + c at (left + c, top + r)
constexpr int ProbeGlyphTop = 2;
constexpr uint8_t ProbeGlyphAttribute = 0x07;
constexpr int ProbeColourLeft = 2;         // foreground f, background b at
constexpr int ProbeColourTop = 12;         // (left + f, top + b), the digit of f
constexpr int ProbeLabelColumn = 40;
constexpr int ProbeTitleRow = 2;           // "CONSOLE PROBE"
constexpr int ProbeDisplayRow = 3;         // "COLOUR" or "MONO"
constexpr int ProbeBlinkRow = 5;           // "BLINK", blinking light red
constexpr int ProbeCursorColumn = 40;      // where the cursor waits
constexpr int ProbeCursorRow = 22;
constexpr int ProbeKeyRow = 24;            // "KEY 0 72", and at column 41 "COUNT n"
constexpr int ProbeCountColumn = 41;

// The colour frame around the glyphs and the frame of corners only.
constexpr int ProbeFrameLeft = 1;
constexpr int ProbeFrameTop = 1;
constexpr int ProbeFrameRight = 34;
constexpr int ProbeFrameBottom = 10;
constexpr uint8_t ProbeFrameColour = 14;
constexpr uint8_t ProbeFrameBackground = 1;
constexpr int ProbeCornersLeft = 36;
constexpr int ProbeCornersTop = 2;
constexpr uint8_t ProbeCornersColour = 11;
constexpr uint8_t ProbeCornersBackground = 4;
