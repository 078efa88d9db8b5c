#pragma once
// Shared between the field editor's own files, not part of its interface.

#include <cstdint>

#include "console/host/key_codes.h"
#include "console/short_string.h"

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
