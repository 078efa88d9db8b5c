#pragma once
// The double-line frame that the playfield and every dialog box are drawn
// with, and the one-call line writer.

#include <cstdint>

#include "console/short_string.h"

// Corners at (left, top) and (right, bottom), left < right and top < bottom.
// Foreground colour (white on a monochrome display) on SchemeBackground; the
// interior is not touched. Leaves the window the whole screen, the frame's
// colours current and the cursor on the top-left corner.
void DrawFrame(uint8_t colour, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);

// WriteText, then EndLine.
void WriteTextLine(const ShortString& text);
void WriteTextLine(std::string_view text);
