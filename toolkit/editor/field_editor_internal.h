#pragma once
// Shared between the field editor's own files, not part of its interface.

#include <cstdint>

#include "console/short_string.h"

constexpr uint8_t ScanAltY = 21;
constexpr uint8_t ScanAltP = 25;
constexpr uint8_t ScanAltN = 49;
constexpr uint8_t ScanF1 = 59;
constexpr uint8_t ScanF4 = 62;
constexpr uint8_t ScanF6 = 64;
constexpr uint8_t ScanF8 = 66;
constexpr uint8_t ScanF10 = 68;
constexpr uint8_t ScanHome = 71;
constexpr uint8_t ScanUp = 72;
constexpr uint8_t ScanPageUp = 73;
constexpr uint8_t ScanLeft = 75;
constexpr uint8_t ScanRight = 77;
constexpr uint8_t ScanEnd = 79;
constexpr uint8_t ScanDown = 80;
constexpr uint8_t ScanPageDown = 81;
constexpr uint8_t ScanInsert = 82;
constexpr uint8_t ScanDelete = 83;
constexpr uint8_t ScanCtrlLeft = 115;
constexpr uint8_t ScanCtrlRight = 116;

// One edit in progress. Positions are indices into the text, 1-based; the
// start cell is window-relative and the start row follows the editor's own
// scrolling.
struct FieldEdit {
    ShortString& Text;
    int Length;
    int MaxLength;
    int Width;
    int Height;
    int StartColumn;
    int StartRow;
    int Position = 1;
    bool FirstKey;
};

// Moves the cursor to the cell of text index index.
void PlaceCursorAt(const FieldEdit& edit, int index);
// Scrolls the window up one row with the cursor on its bottom row, keeping
// the cursor's column, one row higher, and the start row in step.
void ScrollFieldUp(FieldEdit& edit);
bool CursorOnBottomRightCell(const FieldEdit& edit);

void TypeCharacter(FieldEdit& edit, uint8_t character, bool insertMode);
void EraseBackward(FieldEdit& edit);
void DeleteAtCursor(FieldEdit& edit);
void MoveLeft(FieldEdit& edit);
void MoveRight(FieldEdit& edit);
void WordLeft(FieldEdit& edit);
void WordRight(FieldEdit& edit);
