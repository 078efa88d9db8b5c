#pragma once
// The field editor's doors to the rest of the toolkit: the questions asked
// before an edit ends, the comment pages, printing and the clipboard. The key
// dispatch decides when each applies; these only carry the call out, and each
// leaves the screen and the cursor position as it found them, though with
// the whole screen as the window: the editor puts its own back. The colours
// are the facility's business: the comment pages leave their own current.

#include <cstdint>

// "Save changes?" on Escape, with help topic mode; true for Yes.
bool AskSaveChanges(uint8_t mode);

// "Delete Record: Are you Sure?" on F6; true for Yes.
bool AskDeleteRecord();

// The comment pages of recordNumber, titled with the record's title; false
// when there is no comment block, so nothing opened.
bool OpenCommentPages(int8_t recordNumber);

// Alt-P: the comments of recordNumber from a comment line, the screen from
// any other field.
void PrintFromField(uint8_t mode, int8_t recordNumber);

// F4: the clipboard into the record's comments; a paste sets ChangesMade.
// True when the comments were replaced.
bool PasteFromField();
