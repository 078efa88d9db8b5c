#pragma once
// What a host last showed of the screen, so that a present that changes
// nothing costs nothing: the cells and the cursor as they went out.

#include <cstdint>

#include "console/host/screen_geometry.h"

// The cursor of the frame last shown. A host whose frame writer keeps the
// cells it was last given keeps only this beside them.
struct ShownCursor {
    int Column = 0;
    int Row = 0;
    bool Visible = true;
    bool Valid = false;  // a frame has been shown
};

struct ShownFrame {
    uint8_t Cells[ScreenBytes] = {};
    ShownCursor Cursor;
};

// Whether the cursor differs from the one shown, or nothing was shown yet;
// where a hidden cursor stands does not count.
bool CursorDiffersFromShown(const ShownCursor& shown, int cursorColumn, int cursorRow, bool cursorVisible);
// Notes the cursor as that of the frame that has just been shown.
void NoteCursorShown(ShownCursor& shown, int cursorColumn, int cursorRow, bool cursorVisible);

// Whether cells and the cursor differ from what was shown.
bool FrameDiffersFromShown(const ShownFrame& shown, const uint8_t* cells, int cursorColumn, int cursorRow,
                           bool cursorVisible);
// Notes cells and the cursor as the frame that has just been shown.
void NoteFrameShown(ShownFrame& shown, const uint8_t* cells, int cursorColumn, int cursorRow, bool cursorVisible);
