/*
 * Compares a screen with the one last noted, and notes a new one; a frame is noted only after it
 * went out, since from then on an equal frame counts as no change.
 */
#include "console/host/shown_frame.h"

#include <cstring>

bool CursorDiffersFromShown(const ShownCursor& shown, int cursorColumn, int cursorRow, bool cursorVisible)
{
    if (!shown.Valid || cursorVisible != shown.Visible) return true;
    // Both visibilities are equal here, so one flag speaks for both: hidden at column 5, then
    // hidden at column 9, is no difference.
    return cursorVisible && (cursorColumn != shown.Column || cursorRow != shown.Row);
}

void NoteCursorShown(ShownCursor& shown, int cursorColumn, int cursorRow, bool cursorVisible)
{
    shown.Column = cursorColumn;
    shown.Row = cursorRow;
    shown.Visible = cursorVisible;
    shown.Valid = true;
}

bool FrameDiffersFromShown(const ShownFrame& shown, const uint8_t* cells, int cursorColumn, int cursorRow,
                           bool cursorVisible)
{
    // This also catches the first frame, when Valid is false; otherwise an all-zero screen would
    // match the zeroed Cells and count as shown.
    if (CursorDiffersFromShown(shown.Cursor, cursorColumn, cursorRow, cursorVisible)) return true;
    return std::memcmp(cells, shown.Cells, ScreenBytes) != 0;
}

void NoteFrameShown(ShownFrame& shown, const uint8_t* cells, int cursorColumn, int cursorRow, bool cursorVisible)
{
    // Reads ScreenBytes bytes from cells, which must not overlap shown.Cells.
    std::memcpy(shown.Cells, cells, ScreenBytes);
    NoteCursorShown(shown.Cursor, cursorColumn, cursorRow, cursorVisible);
}
