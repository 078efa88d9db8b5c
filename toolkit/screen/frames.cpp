#include "toolkit/screen/frames.h"

#include "console/console.h"
#include "toolkit/screen/screen_access.h"
#include "toolkit/screen/toolkit_globals.h"

constexpr uint8_t FrameTopLeft = 201;
constexpr uint8_t FrameTopRight = 187;
constexpr uint8_t FrameBottomLeft = 200;
constexpr uint8_t FrameBottomRight = 188;
constexpr uint8_t FrameHorizontal = 205;
constexpr uint8_t FrameVertical = 186;

static void PutFrameChar(int column, int row, uint8_t character)
{
    MoveCursor(column, row);
    WriteChar(character);
}

void DrawFrame(uint8_t colour, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom)
{
    SetForeground(IsMonochrome() ? 15 : colour);
    SetBackground(SchemeBackground);
    SetWholeScreenWindow();

    PutFrameChar(left, top, FrameTopLeft);
    PutFrameChar(right, top, FrameTopRight);
    PutFrameChar(left, bottom, FrameBottomLeft);
    PutFrameChar(right, bottom, FrameBottomRight);
    for (int column = left + 1; column <= right - 1; ++column) PutFrameChar(column, top, FrameHorizontal);
    for (int column = left + 1; column <= right - 1; ++column) PutFrameChar(column, bottom, FrameHorizontal);
    for (int row = top + 1; row <= bottom - 1; ++row) PutFrameChar(left, row, FrameVertical);
    for (int row = top + 1; row <= bottom - 1; ++row) PutFrameChar(right, row, FrameVertical);

    MoveCursor(left, top);
}

void WriteTextLine(std::string_view text)
{
    WriteText(text);
    EndLine();
}

void WriteTextLine(const ShortString& text) { WriteTextLine(TextOf(text)); }
