#pragma once
// The frame a host showed last, which every host compares the console's
// cells and cursor with, to show only a change and nothing when there is
// none.

#include <cstdint>

#include "console/host/screen_geometry.h"

struct ShownFrame {
    uint8_t Cells[ScreenBytes] = {};
    int CursorColumn = 0;
    int CursorRow = 0;
    bool CursorVisible = true;
};

// Whether cells and the cursor differ from what shown holds; where a hidden
// cursor stands does not count.
bool DiffersFromShown(const ShownFrame& shown, const uint8_t* cells, int cursorColumn, int cursorRow, bool cursorVisible);

// Notes cells and the cursor as shown.
void NoteShown(ShownFrame& shown, const uint8_t* cells, int cursorColumn, int cursorRow, bool cursorVisible);
