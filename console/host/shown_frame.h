#pragma once
// What a host last showed of the screen, so that a present that changes
// nothing costs nothing: the cells and the cursor as they went out.

#include <cstdint>

#include "console/host/screen_geometry.h"

struct ShownFrame {
    uint8_t Cells[ScreenBytes] = {};
    int CursorColumn = 0;
    int CursorRow = 0;
    bool CursorVisible = true;
    bool Valid = false;  // a frame has been shown
};

// Whether cells and the cursor differ from what was shown; where a hidden
// cursor stands does not count.
bool FrameDiffersFromShown(const ShownFrame& shown, const uint8_t* cells, int cursorColumn, int cursorRow,
                           bool cursorVisible);
// Notes cells and the cursor as the frame that has just been shown.
void NoteFrameShown(ShownFrame& shown, const uint8_t* cells, int cursorColumn, int cursorRow, bool cursorVisible);
