#pragma once
// The PC text screen's shape, shared by the console and every host: 80 x 25
// cells, each a character byte followed by an attribute byte, row by row; and
// what the attribute byte's bits mean.

#include <cstdint>

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;
constexpr int ScreenCellCount = ScreenColumns * ScreenRows;
constexpr int ScreenBytesPerCell = 2;
constexpr int ScreenBytesPerRow = ScreenColumns * ScreenBytesPerCell;
constexpr int ScreenBytes = ScreenCellCount * ScreenBytesPerCell;
static_assert(ScreenBytes == 4000);

// Byte offset of the character of cell (column, row), both 1-based screen
// positions; the attribute is the byte after it.
constexpr int CellOffset(int column, int row)
{
    return (row - 1) * ScreenBytesPerRow + (column - 1) * ScreenBytesPerCell;
}

// The attribute byte: bits 0-3 foreground, bits 4-6 background, bit 7 blink.
constexpr uint8_t AttributeForegroundMask = 0x0F;
constexpr uint8_t AttributeBackgroundMask = 0x70;
constexpr int AttributeBackgroundShift = 4;
constexpr uint8_t AttributeBlink = 0x80;
constexpr uint8_t AttributeIntense = 0x08;  // the bright half of the 16 foregrounds
