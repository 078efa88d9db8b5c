#include "console/host/terminal/terminal_layout.h"

#include "console/host/screen_geometry.h"

ScreenPlacement PlaceScreen(int columns, int rows)
{
    ScreenPlacement placement;
    if (columns <= 0 || rows <= 0) return placement;
    placement.TooSmall = columns < ScreenColumns || rows < ScreenRows;
    if (columns > ScreenColumns) placement.OriginColumn = (columns - ScreenColumns) / 2 + 1;
    if (rows > ScreenRows) placement.OriginRow = (rows - ScreenRows) / 2 + 1;
    return placement;
}

std::string SizeNoticeBytes(int columns, int rows)
{
    // Two short lines, because autowrap is off and a narrow terminal would cut one long line.
    return "\x1b[0m\x1b[H\x1b[2JThis needs a terminal of at least " + std::to_string(ScreenColumns) +
           " x " + std::to_string(ScreenRows) + ";\r\nit is now " + std::to_string(columns) + " x " +
           std::to_string(rows) + ".";
}
