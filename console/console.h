#pragma once
// The text console every other layer uses: the 80 x 25 cell buffer, the
// current window, the cursor, the current attribute, writing with wrapping
// and scrolling, key input, delays, random numbers and the program's end.
//
// Coordinates are 1-based. The console's positions are relative to the
// current window; direct cell access through ScreenCells uses screen
// positions. Console writes and direct cell access see each other at once:
// there is only the one buffer.

#include <cstdint>
#include <string_view>

#include "console/host/screen_geometry.h"
#include "console/short_string.h"

// Character byte then attribute byte for every cell, row by row.
extern uint8_t ScreenCells[ScreenBytes];

struct WindowCorners {
    uint8_t Left = 1;
    uint8_t Top = 1;
    uint8_t Right = ScreenColumns;
    uint8_t Bottom = ScreenRows;
};

using ExitRoutineRef = void (*)();

// Everything the console keeps, in one record so a test can put it back to
// the program's start state.
struct ConsoleRecord {
    WindowCorners Window;
    uint8_t CursorX = 1;  // screen column of the cursor
    uint8_t CursorY = 1;  // screen row of the cursor
    uint8_t Attribute = 0x07;
    ExitRoutineRef ExitRoutine = nullptr;
    int ExitCode = 0;
    int IdleMisses = 0;   // KeyWaiting misses in a row with nothing else done
    uint8_t CursorStartLine = 6;  // the cursor shape last set, as scan lines
    uint8_t CursorEndLine = 7;
    bool OutputFailed = false;    // the host could not show the screen any more
    bool RuntimeMemoryOut = false;  // the C++ runtime could not supply memory; the program is ending
    // Every pause DelayMs and DelayUntilKey made, in milliseconds: the pace
    // the program asked for, which the benchmarks set against the time it
    // took. ResetConsole, or a benchmark, sets it back to 0.
    uint64_t AskedPauseMs = 0;
};

extern ConsoleRecord Console;

// Bits 0-3 foreground, bits 4-6 background, bit 7 blink.
inline uint8_t& CurrentAttribute = Console.Attribute;

// The installed exit routine; ExitProgram runs it, and whatever it installs
// in its place, until none is left.
inline ExitRoutineRef& ExitRoutine = Console.ExitRoutine;

// The run-time start: window the whole screen, cursor and attribute taken
// from the screen, the host set up (the terminal taken over). From then on
// memory the C++ runtime cannot supply, wherever it is asked for, is run-time
// error 203, as for the program's own heap.
void StartConsole();

// Puts the console and its cell buffer back to the program's start state
// without touching the host.
void ResetConsole();

// Ignored unless 1 <= left <= right <= 80 and 1 <= top <= bottom <= 25;
// otherwise sets the window and puts the cursor on its top-left cell.
void SetWindow(int left, int top, int right, int bottom);
WindowCorners CurrentWindow();
// The window every piece of drawing goes back to: the whole screen, cursor on
// its top-left cell.
void SetWholeScreenWindow();
// Sets saved corners again without moving the cursor.
void RestoreWindow(WindowCorners corners);

void ClearWindow();
// Ignored when (column, row) lies outside the window.
void MoveCursor(int column, int row);
int CursorColumn();
int CursorRow();

// The attribute byte's bits are screen_geometry.h's Attribute... constants.

// A colour above 15 becomes (colour and 15) + 128: 140 is blinking light red.
void SetForeground(uint8_t colour);
void SetBackground(uint8_t colour);

void WriteText(std::string_view text);
template <int MaxChars>
void WriteText(const BoundedString<MaxChars>& text) { WriteText(TextOf(text)); }
void WriteChar(uint8_t character);
void WriteNumber(int32_t number);
void EndLine();

bool KeyWaiting();
// Waits for a key; an extended key gives 0 and then its scan code.
uint8_t ReadKeyByte();

void DelayMs(unsigned milliseconds);
// The same as up to milliseconds pauses of DelayMs(1), each followed by a
// look at KeyWaiting, stopped at the first look that would see a key or a
// break, in one wait instead of one a millisecond. Returns the pauses that
// passed, 1 to milliseconds (0 for 0).
unsigned DelayUntilKey(unsigned milliseconds);

// The display's video mode: 7 for the monochrome text mode, 3 for colour.
constexpr uint8_t VideoModeMonochrome = 7;
constexpr uint8_t VideoModeColour = 3;
uint8_t VideoMode();
// The hardware cursor's shape as a start and an end scan line of the cell;
// a start line with bit 5 (0x20) set switches the cursor off.
void SetCursorShape(uint8_t startLine, uint8_t endLine);

// Uniform 0..n-1, and 0 for n = 0.
uint16_t RandomBelow(uint16_t n);
// Seeds the generator from the time of day.
void Randomize();

// Runs the exit routine chain, then ends the program with code.
[[noreturn]] void ExitProgram(int code);
// A fatal run-time error (203: exhausted memory): the exit routines run, then
// the program ends with code.
[[noreturn]] void RunError(int code);

// Run-time error codes.
constexpr int RunErrorOutOfMemory = 203;
constexpr int RunErrorDeviceWriteFault = 160;
