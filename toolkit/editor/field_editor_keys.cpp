#include <string_view>

#include "console/console.h"
#include "toolkit/editor/field_editor.h"
#include "toolkit/editor/field_editor_internal.h"

void PlaceCursorAt(const FieldEdit& edit, int index)
{
    int column = edit.StartColumn + index - 1;
    int row = edit.StartRow;
    while (column > edit.Width) {
        column -= edit.Width;
        ++row;
    }
    MoveCursor(column, row);
}

void ScrollFieldUp(FieldEdit& edit)
{
    const int column = CursorColumn();
    EndLine();
    --edit.StartRow;
    MoveCursor(column, CursorRow() - 1);
}

bool CursorOnBottomRightCell(const FieldEdit& edit)
{
    return CursorColumn() == edit.Width && CursorRow() == edit.Height;
}

static void StoreLength(FieldEdit& edit) { edit.Text.Length = uint8_t(edit.Length); }

// Writes the text from index first to its end at the cursor.
static void WriteTail(const FieldEdit& edit, int first)
{
    if (first > edit.Length) return;
    WriteText(std::string_view(reinterpret_cast<const char*>(edit.Text.Chars) + first - 1,
                               size_t(edit.Length - first + 1)));
}

// A field entered and typed into at once is replaced, not amended.
static void ReplaceWholeText(FieldEdit& edit)
{
    edit.FirstKey = false;
    PlaceCursorAt(edit, 1);
    for (int i = 0; i < edit.Length; ++i) WriteChar(' ');
    PlaceCursorAt(edit, 1);
    edit.Length = 0;
    StoreLength(edit);
    edit.Position = 1;
}

static void OverwriteCharacter(FieldEdit& edit, uint8_t character)
{
    // Writing into the bottom-right cell would make the console scroll behind
    // the editor's back.
    if (CursorOnBottomRightCell(edit)) ScrollFieldUp(edit);
    edit.Text[edit.Position] = character;
    PlaceCursorAt(edit, edit.Position);
    WriteChar(character);
    if (edit.Position > edit.Length) ++edit.Length;
    if (edit.Position < edit.MaxLength) ++edit.Position;
}

static bool IndexOnBottomRightCell(const FieldEdit& edit, int index)
{
    const int d = edit.StartColumn + index - 2;
    return d % edit.Width + 1 == edit.Width && edit.StartRow + d / edit.Width == edit.Height;
}

// Scrolls the window up one row with the cursor anywhere above its bottom
// row; the cursor keeps its text cell, one row higher.
static void ScrollFieldUpAroundCursor(FieldEdit& edit)
{
    const int column = CursorColumn();
    const int row = CursorRow();
    MoveCursor(column, edit.Height);
    EndLine();
    --edit.StartRow;
    MoveCursor(column, row - 1);
}

static void InsertCharacter(FieldEdit& edit, uint8_t character)
{
    // Scrolls first, with the cursor on the bottom row, when the text ends in
    // the last column or the cursor stands after it in the bottom-right cell.
    // The shifted tail can also end on the bottom-right cell with the cursor
    // higher up; writing it there would make the console scroll behind the
    // editor's back, so the editor scrolls first in that case too.
    // A field whose first row is the window's top has nowhere to scroll to:
    // it reaches the bottom row only with a text the caller gave longer than
    // the field's room, which it never outgrows, and which ends before the
    // bottom-right cell.
    const int lastIndex = edit.Length < edit.MaxLength ? edit.Length + 1 : edit.MaxLength;
    if (edit.StartRow > 1 && CursorRow() == edit.Height && edit.Length != edit.MaxLength &&
        ((edit.StartColumn + edit.Length - 1) % edit.Width == 0 ||
         (edit.Position > edit.Length && CursorColumn() == edit.Width))) {
        ScrollFieldUp(edit);
    } else if (CursorRow() > 1 && IndexOnBottomRightCell(edit, lastIndex)) {
        ScrollFieldUpAroundCursor(edit);
    }
    // The whole tail up to the maximum moves, so the last character falls off
    // a full field.
    for (int i = edit.MaxLength; i > edit.Position; --i) edit.Text[i] = edit.Text[i - 1];
    edit.Text[edit.Position] = character;
    PlaceCursorAt(edit, edit.Position);
    if (edit.Position < edit.MaxLength) ++edit.Position;
    if (edit.Length < edit.MaxLength) ++edit.Length;
}

void TypeCharacter(FieldEdit& edit, uint8_t character, bool insertMode)
{
    ChangesMade = true;
    if (edit.FirstKey) ReplaceWholeText(edit);
    const int insertionPoint = edit.Position;
    if (insertMode) {
        InsertCharacter(edit, character);
    } else {
        OverwriteCharacter(edit, character);
    }
    StoreLength(edit);
    if (insertMode) WriteTail(edit, insertionPoint);
    PlaceCursorAt(edit, edit.Position);
}

// Backspace never shifts characters: inside the text it leaves a blank, and
// only at the end of the text does the text get shorter.
void EraseBackward(FieldEdit& edit)
{
    if (edit.Position < 2) return;
    ChangesMade = true;
    const int target = edit.Position == edit.Length ? edit.Position : edit.Position - 1;
    edit.Text[target] = ' ';
    PlaceCursorAt(edit, target);
    WriteChar(' ');
    if (edit.Position >= edit.Length) {
        --edit.Length;
        StoreLength(edit);
    }
    --edit.Position;
    PlaceCursorAt(edit, edit.Position);
}

void DeleteAtCursor(FieldEdit& edit)
{
    if (edit.Position > edit.Length || edit.Length == 0) return;
    ChangesMade = true;
    edit.FirstKey = false;
    for (int i = edit.Position; i < edit.Length; ++i) edit.Text[i] = edit.Text[i + 1];
    --edit.Length;
    StoreLength(edit);
    const int column = CursorColumn();
    const int row = CursorRow();
    if (edit.Length > 0) WriteTail(edit, edit.Position);
    WriteChar(' ');
    MoveCursor(column, row);
}

void MoveLeft(FieldEdit& edit)
{
    if (edit.Position < 2) return;
    edit.FirstKey = false;
    if (CursorColumn() == 1) {
        MoveCursor(edit.Width, CursorRow() - 1);
    } else {
        MoveCursor(CursorColumn() - 1, CursorRow());
    }
    --edit.Position;
}

void MoveRight(FieldEdit& edit)
{
    if (edit.Position > edit.Length || edit.Position >= edit.MaxLength) return;
    edit.FirstKey = false;
    if (CursorOnBottomRightCell(edit)) ScrollFieldUp(edit);
    if (CursorColumn() == edit.Width) {
        MoveCursor(1, CursorRow() + 1);
    } else {
        MoveCursor(CursorColumn() + 1, CursorRow());
    }
    ++edit.Position;
}
