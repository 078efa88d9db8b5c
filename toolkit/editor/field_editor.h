#pragma once
// The field editor: one line of text edited in place on the screen, starting
// at the cursor and wrapping over the rows of the current window.

#include <cstdint>

#include "console/short_string.h"

// What the key that ended an edit asks the caller to do next.
constexpr uint8_t FieldExitUp = 0;
constexpr uint8_t FieldExitDown = 1;
constexpr uint8_t FieldExitLeave = 2;
constexpr uint8_t FieldExitHome = 3;
constexpr uint8_t FieldExitEnd = 4;
constexpr uint8_t FieldExitSave = 5;
constexpr uint8_t FieldExitDeleteRecord = 6;
constexpr uint8_t FieldExitPageUp = 7;
constexpr uint8_t FieldExitPageDown = 8;
constexpr uint8_t FieldExitDeleteLine = 9;
constexpr uint8_t FieldExitInsertLine = 10;
constexpr uint8_t FieldExitNone = 11;
// F4 pasted into the comment block under a comment line: the line's edit is
// stale, so it ends for the pages to show and edit what was pasted.
constexpr uint8_t FieldExitPasted = 12;

// The mode of a line of the comment pages; every other mode is an ordinary
// field, and its value is the help topic of the "Save changes?" question.
constexpr uint8_t CommentLineMode = 6;

// What the field editor keeps between edits.
struct FieldEditorRecord {
    bool ChangesMade = false;  // the user changed a text; only the application clears it
};

extern FieldEditorRecord FieldEditorState;

inline bool& ChangesMade = FieldEditorState.ChangesMade;

void ResetFieldEditor();

// Edits text from the cursor cell until a key ends the edit, in the current
// colours of a window of at least two rows. length is text's length and must
// not exceed maxLength, which is taken as 1..255; the text must end before
// the window's bottom-right cell. The editor scrolls the window itself when
// the text grows past that cell. A field grows no further than the window
// shows from the start column of its top row to the end of the row above its
// bottom one, so its first cell never scrolls off: a longer maxLength is
// taken as that room. A longer text is never cut: the field then holds as
// much as it, and no more. Ins toggles the caller's insertMode, so the mode
// carries over to every field given the same variable. exitCode is
// FieldExitNone until a key ends the edit. A restricted ordinary field
// accepts only editing, Enter and Escape (which empties the text). Every
// change the user makes sets ChangesMade. recordNumber is only handed on to
// the comment pages and the comment printout. A paste in a comment line ends
// its edit with FieldExitPasted, the text as it was. After a question, a
// message, the comment pages or a printout the edit goes on in the caller's
// window.
void EditField(ShortString& text, int16_t length, int16_t maxLength, bool& insertMode,
               bool restricted, uint8_t& exitCode, int8_t recordNumber, uint8_t mode);
