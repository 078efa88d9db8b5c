#include "console/host/shown_frame.h"

#include <cstring>

bool FrameDiffersFromShown(const ShownFrame& shown, const uint8_t* cells, int cursorColumn, int cursorRow,
                           bool cursorVisible)
{
    if (!shown.Valid || cursorVisible != shown.CursorVisible) return true;
    if (cursorVisible && (cursorColumn != shown.CursorColumn || cursorRow != shown.CursorRow)) return true;
    return std::memcmp(cells, shown.Cells, ScreenBytes) != 0;
}

void NoteFrameShown(ShownFrame& shown, const uint8_t* cells, int cursorColumn, int cursorRow, bool cursorVisible)
{
    std::memcpy(shown.Cells, cells, ScreenBytes);
    shown.CursorColumn = cursorColumn;
    shown.CursorRow = cursorRow;
    shown.CursorVisible = cursorVisible;
    shown.Valid = true;
}
