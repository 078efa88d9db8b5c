#pragma once
// Direct access to the cell buffer, the display kind and the cursor switch.
// ScreenCells itself is the console's buffer (console/console.h): there is one
// text buffer here whatever the display kind, and it is what the host shows.

#include <cstdint>
#include <string_view>

#include "console/console.h"

// True on a monochrome display; asked afresh at every use.
bool IsMonochrome();

// true: the normal underline cursor (scan lines 12-13 on a monochrome
// display, 6-7 on a colour one); false: no cursor. Nothing else changes.
void SetCursorVisible(bool visible);

// The character byte and the attribute byte of screen cell (column, row).
inline uint8_t& ScreenChar(int column, int row) { return ScreenCells[CellOffset(column, row)]; }
inline uint8_t& ScreenAttr(int column, int row) { return ScreenCells[CellOffset(column, row) + 1]; }

// Writes text straight into the cells from screen cell (column, row) on, in
// attribute, up to the end of the row: the window, the cursor and the current
// attribute stay as they are, and even the bottom-right cell takes a
// character without the screen moving up.
void PutScreenText(int column, int row, std::string_view text, uint8_t attribute);
