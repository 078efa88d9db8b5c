#include "toolkit/editor/field_editor.h"

#include <algorithm>

#include "console/console.h"
#include "console/host/key_codes.h"
#include "toolkit/editor/field_editor_facilities.h"
#include "toolkit/editor/field_editor_internal.h"
#include "toolkit/screen/screen_access.h"

FieldEditorRecord FieldEditorState;

void ResetFieldEditor() { FieldEditorState = FieldEditorRecord{}; }

// The settings of one call that the keys consult but never change.
struct FieldCall {
    bool& InsertMode;
    bool Restricted;
    uint8_t& ExitCode;
    int8_t RecordNumber;
    uint8_t Mode;
    WindowCorners Window;  // the caller's, taken on entry
};

// Every facility leaves the whole screen as the window and puts the cursor
// back relative to that; the edit goes on in its own window at its own cell.
static void ResumeEdit(const FieldEdit& edit, const FieldCall& call)
{
    RestoreWindow(call.Window);
    PlaceCursorAt(edit, edit.Position);
}

// True when the key ends the edit.
static bool HandlePlainKey(FieldEdit& edit, const FieldCall& call, uint8_t key)
{
    const bool commentLine = call.Mode == CommentLineMode;
    if (key >= KeyFirstPrintable && key <= KeyLastPrintable) {
        TypeCharacter(edit, key, call.InsertMode);
        return false;
    }
    switch (key) {
    case KeyBackspace:
        EraseBackward(edit);
        return false;
    case KeyEnter:
        if (!call.Restricted) call.ExitCode = FieldExitDown;
        return true;
    case KeyEscape:
        if (commentLine) {
            call.ExitCode = FieldExitPageUp;
        } else if (!call.Restricted && ChangesMade) {
            call.ExitCode = AskSaveChanges(call.Mode) ? FieldExitSave : FieldExitLeave;
            ResumeEdit(edit, call);
        } else {
            // The caller of a restricted field learns of Escape from the empty
            // text; what was typed stays on the screen.
            if (call.Restricted) {
                edit.Length = 0;
                edit.Text.Length = 0;
            }
            call.ExitCode = FieldExitLeave;
        }
        return true;
    default:
        return false;
    }
}

// Keys that end an ordinary edit, and a comment line's too unless it is
// restricted; FieldExitNone for every other key.
static uint8_t NavigationExit(uint8_t scan)
{
    switch (scan) {
    case ScanUp: return FieldExitUp;
    case ScanDown: return FieldExitDown;
    case ScanF10: return FieldExitSave;
    case ScanHome: return FieldExitHome;
    case ScanEnd: return FieldExitEnd;
    case ScanF8: return FieldExitLeave;
    default: return FieldExitNone;
    }
}

// Keys that end the edit of a comment line, restricted or not; FieldExitNone
// for every other key.
static uint8_t CommentLineExit(uint8_t scan)
{
    switch (scan) {
    case ScanPageDown: return FieldExitPageDown;
    case ScanPageUp: return FieldExitPageUp;
    case ScanAltY: return FieldExitDeleteLine;
    case ScanAltN: return FieldExitInsertLine;
    default: return FieldExitNone;
    }
}

// True when the key ends the edit.
static bool HandleExtendedKey(FieldEdit& edit, const FieldCall& call, uint8_t scan)
{
    const bool commentLine = call.Mode == CommentLineMode;
    switch (scan) {
    case ScanLeft: MoveLeft(edit); return false;
    case ScanRight: MoveRight(edit); return false;
    case ScanCtrlLeft: WordLeft(edit); return false;
    case ScanCtrlRight: WordRight(edit); return false;
    case ScanDelete: DeleteAtCursor(edit); return false;
    case ScanInsert: call.InsertMode = !call.InsertMode; return false;
    default: break;
    }
    if (commentLine) {
        const uint8_t exitCode = CommentLineExit(scan);
        if (exitCode != FieldExitNone) {
            // Deleting or inserting a line changes the comments.
            if (scan == ScanAltY || scan == ScanAltN) ChangesMade = true;
            call.ExitCode = exitCode;
            return true;
        }
        if (scan == ScanAltP) {
            PrintFromField(call.Mode, call.RecordNumber);
            ResumeEdit(edit, call);
        }
    }
    if (call.Restricted) return false;
    const uint8_t exitCode = NavigationExit(scan);
    if (exitCode != FieldExitNone) {
        call.ExitCode = exitCode;
        return true;
    }
    switch (scan) {
    case ScanF6: {
        const bool deleting = AskDeleteRecord();
        ResumeEdit(edit, call);
        if (deleting) call.ExitCode = FieldExitDeleteRecord;
        return deleting;
    }
    case ScanF4: {
        const bool pasted = PasteFromField();
        ResumeEdit(edit, call);
        if (!pasted || !commentLine) return false;
        call.ExitCode = FieldExitPasted;
        return true;
    }
    case ScanPageDown:
        // The pages leave their own colours; where none opened, the field's
        // colours stay.
        if (OpenCommentPages(call.RecordNumber)) {
            SetForeground(0);
            SetBackground(15);
        }
        ResumeEdit(edit, call);
        return false;
    case ScanAltP:
        if (commentLine) return false;
        PrintFromField(call.Mode, call.RecordNumber);
        ResumeEdit(edit, call);
        return false;
    default:
        return false;
    }
}

// The most characters a field from startColumn may grow to: the window from
// that column of its top row to the end of the row above its bottom one. The
// editor's scrolling moves a field up only while its first row is below the
// top, and a field held to this room never needs more, so its first cell
// never leaves the window. A longer text the caller gives is its own: it
// stays whole, and the field may hold as much as it but no more, which the
// window shows without scrolling, for the text ends before its bottom-right
// cell.
static int FieldRoom(int width, int height, int startColumn, int length)
{
    const int room = (height - 1) * width - startColumn + 1;
    return std::max({room, length, 1});
}

void EditField(ShortString& text, int16_t length, int16_t maxLength, bool& insertMode,
               bool restricted, uint8_t& exitCode, int8_t recordNumber, uint8_t mode)
{
    const WindowCorners window = CurrentWindow();
    FieldEdit edit{
        .Text = text,
        .Length = length,
        .MaxLength = maxLength > 255 ? 255 : maxLength < 1 ? 1 : maxLength,
        .Width = window.Right - window.Left + 1,
        .Height = window.Bottom - window.Top + 1,
        .StartColumn = CursorColumn(),
        .StartRow = CursorRow(),
        .FirstKey = mode != CommentLineMode,
    };
    edit.MaxLength = std::min(edit.MaxLength, FieldRoom(edit.Width, edit.Height, edit.StartColumn, length));
    // Only a length the call's contract rules out is held to the field.
    edit.Length = std::clamp(edit.Length, 0, edit.MaxLength);
    if (edit.Length != length) text.Length = uint8_t(edit.Length);
    const FieldCall call{insertMode, restricted, exitCode, recordNumber, mode, window};

    WriteText(text);
    PlaceCursorAt(edit, 1);
    SetCursorVisible(true);
    exitCode = FieldExitNone;
    bool ended = false;
    while (!ended) {
        const uint8_t key = ReadKeyByte();
        if (key == 0) {
            ended = HandleExtendedKey(edit, call, ReadKeyByte());
        } else {
            ended = HandlePlainKey(edit, call, key);
        }
    }
    SetCursorVisible(false);
}
