#include "tests/toolkit/editor/field_stream.h"

#include <sstream>

#include "console/console.h"
#include "console/host/headless/headless_host.h"
#include "tests/support/program_state.h"
#include "toolkit/editor/field_editor.h"

namespace {

// Markers stand in the last column of every window row above the field. The
// editor never writes there, so they show how far the window has scrolled.
constexpr uint8_t MarkerAttribute = 0x5A;
constexpr uint8_t FieldAttribute = 0x1E;

struct ByteReader {
    const uint8_t* Data;
    size_t Size;
    size_t Next = 0;

    bool Exhausted() const { return Next >= Size; }
    uint8_t Byte() { return Next < Size ? Data[Next++] : 0; }
    int Below(int n) { return Byte() % n; }
};

struct StreamField {
    WindowCorners Window;
    int Width = 0;
    int Height = 0;
    int StartColumn = 1;
    int FirstStartRow = 1;
    int StartRow = 1;      // follows the scrolling
    int16_t MaxLength = 1; // as passed, before the editor clamps it
    int Clamped = 1;       // after the clamp
    int Room = 1;          // what the field may grow to in the window
    int Limit = 1;         // after the clamp and the hold to the window, for this edit
    bool Restricted = false;
    uint8_t Mode = 1;
    bool InsertMode = false;
    ShortString Text;
    uint8_t ExitCode = 0;
    int KeysSent = 0;
    int LengthGiven = 0;   // the text's length as the edit began
    int EditKeys = 0;      // keys typed since it began
    std::string LastKey;
    std::string Failure;
};

uint8_t& WindowChar(const StreamField& field, int column, int row)
{
    return ScreenCells[CellOffset(field.Window.Left + column - 1, field.Window.Top + row - 1)];
}

uint8_t MarkerChar(int row) { return uint8_t(0x80 + row); }

void SetUpField(StreamField& field, ByteReader& bytes)
{
    field.Width = 2 + bytes.Below(79);
    field.Height = 2 + bytes.Below(24);
    if (bytes.Below(4) == 0) {
        field.Width = ScreenColumns;
        field.Height = ScreenRows;
    }
    const int left = 1 + bytes.Below(ScreenColumns - field.Width + 1);
    const int top = 1 + bytes.Below(ScreenRows - field.Height + 1);
    field.Window = WindowCorners{uint8_t(left), uint8_t(top), uint8_t(left + field.Width - 1),
                                 uint8_t(top + field.Height - 1)};
    field.StartColumn = 1 + bytes.Below(field.Width);
    // Fields on the lower rows grow into the editor's scrolling.
    field.FirstStartRow = bytes.Below(2) == 0 ? field.Height - bytes.Below(2) : 1 + bytes.Below(field.Height);
    field.StartRow = field.FirstStartRow;

    // Whatever the length asked for, the editor holds the field to the
    // window's rows above the bottom one, counted from the start column of
    // the top row, so that its scrolling never takes the first cell off.
    field.Room = (field.Height - 1) * field.Width - (field.StartColumn - 1);
    static constexpr int16_t OddLengths[] = {0, -5, 300, 255, 1, 2};
    field.MaxLength = bytes.Below(3) == 0 ? OddLengths[bytes.Below(6)] : int16_t(1 + bytes.Byte());
    field.Clamped = field.MaxLength > 255 ? 255 : field.MaxLength < 1 ? 1 : field.MaxLength;

    // The text ends before the window's bottom-right cell and within the
    // length asked for, which may be more than the field's room: the editor
    // keeps it whole (HoldField).
    const int cellsLeft = field.Width * field.Height - 1 -
                          ((field.StartRow - 1) * field.Width + field.StartColumn - 1);
    const int longest = field.Clamped < cellsLeft ? field.Clamped : cellsLeft;
    static constexpr char Alphabet[] = " aZ_`,9{@~y";
    const int length = bytes.Below(longest + 1);
    field.Text.Length = uint8_t(length);
    for (int i = 1; i <= length; ++i) field.Text[i] = uint8_t(Alphabet[bytes.Below(int(sizeof Alphabet) - 1)]);

    field.Restricted = bytes.Below(2) == 0;
    static constexpr uint8_t Modes[] = {1, CommentLineMode, CommentLineMode, 0, 200};
    field.Mode = Modes[bytes.Below(5)];
    field.InsertMode = bytes.Below(2) == 0;
    ChangesMade = bytes.Below(2) == 0;

    for (int offset = 0; offset < ScreenBytes; offset += 2) {
        ScreenCells[offset] = '.';
        ScreenCells[offset + 1] = 0x07;
    }
    SetWindow(left, top, left + field.Width - 1, top + field.Height - 1);
    for (int row = 1; row < field.StartRow; ++row) {
        WindowChar(field, field.Width, row) = MarkerChar(row);
        (&WindowChar(field, field.Width, row))[1] = MarkerAttribute;
    }
    CurrentAttribute = FieldAttribute;
}

// What the field may hold in the edit about to begin: its room, or the
// text given when that is longer, within the length asked for.
void HoldField(StreamField& field)
{
    const int hold = field.Room > field.Text.Length ? field.Room : field.Text.Length;
    field.Limit = hold < field.Clamped ? hold : field.Clamped;
}

// Where text index index stands, with the window's first row 1.
void CellOfIndex(const StreamField& field, int index, int& column, int& row)
{
    const int d = field.StartColumn + index - 2;
    column = d % field.Width + 1;
    row = field.StartRow + d / field.Width;
}

// Finds the start row again from the markers that are still in the window.
bool FollowScrolling(StreamField& field)
{
    const int topMarkerRow = field.FirstStartRow - 1;
    if (topMarkerRow < 1) return true;
    int scrolled = -1;
    for (int row = 1; row <= topMarkerRow; ++row) {
        if (WindowChar(field, field.Width, row) == MarkerChar(topMarkerRow)) scrolled = topMarkerRow - row;
    }
    // With every marker gone the field's first row is the window's first.
    if (scrolled < 0) scrolled = field.FirstStartRow - 1;
    field.StartRow = field.FirstStartRow - scrolled;
    for (int row = scrolled + 1; row <= topMarkerRow; ++row) {
        const uint8_t& cell = WindowChar(field, field.Width, row - scrolled);
        if (cell != MarkerChar(row) || (&cell)[1] != MarkerAttribute) return false;
    }
    return true;
}

void Fail(StreamField& field, const std::string& what)
{
    std::ostringstream out;
    out << what << " after key " << field.KeysSent << " (" << field.LastKey << "); window " << field.Width << "x"
        << field.Height << ", start " << field.StartColumn << "," << field.StartRow << ", max " << field.Limit
        << ", mode " << int(field.Mode) << (field.Restricted ? " restricted" : "") << ", text '"
        << std::string(TextOf(field.Text)) << "'";
    field.Failure = out.str();
    StopHeadless();
}

// The index of the cursor's cell in the field.
int CursorIndex(const StreamField& field)
{
    return (CursorRow() - field.StartRow) * field.Width + CursorColumn() - field.StartColumn + 1;
}

void CheckField(StreamField& field)
{
    if (field.Text.Length > field.Limit) Fail(field, "the text is longer than its maximum");
    if (!FollowScrolling(field)) Fail(field, "a marker above the field was overwritten");
    for (int i = 1; i <= field.Text.Length; ++i) {
        int column = 0;
        int row = 0;
        CellOfIndex(field, i, column, row);
        if (row < 1 || row > field.Height) Fail(field, "text index " + std::to_string(i) + " is outside the window");
        if (WindowChar(field, column, row) != field.Text[i])
            Fail(field, "the screen does not show text index " + std::to_string(i));
    }
    const int cursor = CursorIndex(field);
    const int lastPlace = field.Text.Length < field.Limit ? field.Text.Length + 1 : field.Limit;
    if (cursor < 1 || cursor > lastPlace) Fail(field, "the cursor is off the text, at index " + std::to_string(cursor));
}

std::string Extended(uint8_t scan) { return std::string(1, '\0') + char(scan); }

// One key from the stream. Keys that end the edit come rarely so that edits
// run long; the keys whose screens this check cannot see through stay out.
std::string NextKey(const StreamField& field, ByteReader& bytes)
{
    static constexpr char Printable[] = " aZ_`,9{@~y-b";
    const uint8_t byte = bytes.Byte();
    const int pick = byte / 24;
    switch (byte % 24) {
    case 10: return "\b";
    case 11: return Extended(83);
    case 12:
    case 13: return Extended(75);
    case 14:
    case 15: return Extended(77);
    case 16: return Extended(115);
    case 17: return Extended(116);
    case 18: return Extended(82);
    case 19: {
        static constexpr uint8_t Others[] = {1, 7, 9, 10, 12, 127, 128, 255, 26, 31};
        return std::string(1, char(Others[pick % 10]));
    }
    case 20: {
        static constexpr uint8_t Scans[] = {59, 62, 25, 60, 21, 49, 73, 81, 0, 255, 1};
        const uint8_t scan = Scans[pick % 11];
        // F4 and Alt-P report in a message box while the cursor is shown; an
        // Enter typed with the key closes it at once. There is no comment
        // block, so PgDn opens nothing.
        const bool reports = (scan == 62 && !field.Restricted) ||
                             (scan == 25 && (!field.Restricted || field.Mode == CommentLineMode));
        if (reports) return Extended(scan) + "\r";
        return Extended(scan);
    }
    case 21: {
        if (pick % 3 != 0) return Extended(77);
        static const std::string Enders[] = {"\r", "\x1b", Extended(72), Extended(80), Extended(71),
                                             Extended(79), Extended(66), Extended(68), Extended(64)};
        return Enders[(pick / 3) % 9];
    }
    default: {
        return std::string(1, Printable[byte % (sizeof Printable - 1)]);
    }
    }
}

std::string Describe(const std::string& key)
{
    if (key.size() == 2 && key[0] == '\0') return "scan " + std::to_string(uint8_t(key[1]));
    return "byte " + std::to_string(uint8_t(key[0]));
}

// An exit code that no key could have left in this field.
bool ImpossibleExit(const StreamField& field)
{
    const uint8_t code = field.ExitCode;
    const bool commentLine = field.Mode == CommentLineMode;
    if (code == FieldExitPasted) return !commentLine || field.Restricted;
    if (code > FieldExitPasted) return true;
    if (code >= FieldExitPageUp && code <= FieldExitInsertLine) return !commentLine;
    if (code == FieldExitNone) return !field.Restricted;
    if (code == FieldExitLeave) return field.Restricted && commentLine;
    return field.Restricted;
}

}  // namespace

std::string RunFieldStream(const uint8_t* data, size_t size)
{
    ResetProgramState();
    ByteReader bytes{data, size};
    StreamField field;
    SetUpField(field, bytes);

    HeadlessHost.WaitHook = [&](HeadlessWait kind, unsigned) {
        if (kind == HeadlessWait::Delay) return;
        // A question or a help page is open while the cursor is hidden; what
        // they cover is theirs until they close.
        if (kind == HeadlessWait::KeyRead && HeadlessHost.CursorVisible) {
            if (field.EditKeys == 0 && field.Text.Length != field.LengthGiven)
                Fail(field, "entering the field changed the length of its text");
            CheckField(field);
        }
        if (bytes.Exhausted()) StopHeadless();
        field.LastKey = NextKey(field, bytes);
        ++field.KeysSent;
        ++field.EditKeys;
        TypeKeys(field.LastKey);
        field.LastKey = Describe(field.LastKey);
    };

    while (field.Failure.empty()) {
        MoveCursor(field.StartColumn, field.StartRow);
        field.LengthGiven = field.Text.Length;
        field.EditKeys = 0;
        HoldField(field);
        const int outcome = RunHeadless([&] {
            EditField(field.Text, field.Text.Length, field.MaxLength, field.InsertMode, field.Restricted,
                      field.ExitCode, 0, field.Mode);
        });
        if (outcome != HeadlessReturned) break;
        if (ImpossibleExit(field)) {
            field.Failure = "exit code " + std::to_string(field.ExitCode) + " cannot come from this field";
            break;
        }
        if (HeadlessHost.CursorVisible) {
            field.Failure = "the cursor is still shown after the edit";
            break;
        }
        // The next edit begins where this one's field is now.
        if (!FollowScrolling(field)) {
            field.Failure = "a marker above the field was overwritten";
            break;
        }
    }
    HeadlessHost.WaitHook = nullptr;
    return field.Failure;
}
