#include "console/console.h"
#include "toolkit/editor/field_editor_internal.h"

// Digits and everything from 'A' to 'z' in code order, so the six characters
// between 'Z' and 'a' join words too: "a_b" is one word.
static bool IsWordCharacter(uint8_t character)
{
    return (character >= '0' && character <= '9') || (character >= 'A' && character <= 'z');
}

// To the first character of the next word; with no word ahead, to just after
// the last non-blank character when blanks follow it, otherwise to just after
// the text unless the field is full.
void WordRight(FieldEdit& edit)
{
    edit.FirstKey = false;
    if (CursorOnBottomRightCell(edit)) ScrollFieldUp(edit);
    const ShortString& text = edit.Text;
    int lastNonBlank = 0;
    bool found = false;
    for (int i = edit.Position; i <= edit.Length && !found; ++i) {
        if (i < edit.Length && !IsWordCharacter(text[i]) && IsWordCharacter(text[i + 1])) {
            found = true;
            edit.Position = i + 1;
        }
        if (text[i] != ' ') lastNonBlank = i;
    }
    if (!found) {
        if (lastNonBlank > 0 && lastNonBlank < edit.Length) edit.Position = lastNonBlank + 1;
        if ((lastNonBlank == edit.Length || lastNonBlank == 0) && edit.Length < edit.MaxLength) {
            edit.Position = edit.Length + 1;
        }
    }
    PlaceCursorAt(edit, edit.Position);
}

// To the first character of the word the cursor is in or just after, or of
// the word before; over trailing blanks, to just after the nearest non-blank
// character before the cursor.
void WordLeft(FieldEdit& edit)
{
    edit.FirstKey = false;
    const ShortString& text = edit.Text;
    bool allBlank = true;
    for (int i = edit.Position == 1 ? 1 : edit.Position - 1; i <= edit.Length; ++i) {
        if (text[i] != ' ') allBlank = false;
    }
    bool found = false;
    for (int i = edit.Position - 1; i >= 1 && !found; --i) {
        if (i > 1 && !allBlank && !IsWordCharacter(text[i - 1]) && IsWordCharacter(text[i])) {
            found = true;
            edit.Position = i;
        }
        if (allBlank && text[i] != ' ') {
            found = true;
            edit.Position = i + 1;
        }
    }
    if (!found) edit.Position = 1;
    PlaceCursorAt(edit, edit.Position);
}
