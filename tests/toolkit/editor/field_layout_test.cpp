#include "tests/toolkit/editor/field_fixture.h"

namespace {

// Row r of the screen is filled with the letter 'A' + r - 1, so a scroll
// shows in every row.
void FillRowsWithLetters()
{
    for (int row = 1; row <= ScreenRows; ++row) {
        for (int column = 1; column <= ScreenColumns; ++column) {
            ScreenCells[CellOffset(column, row)] = uint8_t('A' + row - 1);
            ScreenCells[CellOffset(column, row) + 1] = PlainColours;
        }
    }
}

std::string Row(char letter, int count) { return std::string(size_t(count), letter); }

FieldSetup WrappingField()
{
    FieldSetup setup;
    setup.Text = "abcdefghij";
    setup.Column = 75;
    return setup;
}

TEST_F(FieldTest, AFieldFromColumn75WrapsToColumnOneOfTheNextRow)
{
    FillScreenDots();
    Edit(WrappingField(), {Repeat(KeyRight, 5)});
    EXPECT_EQ(RowChars(5, 75, 80), "abcdef");
    EXPECT_EQ(RowChars(6, 1, 5), "ghij.");
    EXPECT_EQ(Console.CursorX, 80) << "index 6";
    EXPECT_EQ(Console.CursorY, 5);

    ResetProgramState();
    Edit(WrappingField(), {Repeat(KeyRight, 6)});
    EXPECT_EQ(Console.CursorX, 1) << "index 7";
    EXPECT_EQ(Console.CursorY, 6);

    ResetProgramState();
    Edit(WrappingField(), {Repeat(KeyRight, 6) + KeyLeft});
    EXPECT_EQ(Console.CursorX, 80) << "Left from index 7 goes back to the row above";
    EXPECT_EQ(Console.CursorY, 5);
}

struct WrapCase {
    const char* Name;
    bool InsertMode;
    std::string Keys;
    std::string Result;
    std::string EndOfFirstRow;  // columns 75 to 80 of row 5
    std::string StartOfNextRow; // columns 1 to 6 of row 6
    int CursorX;
    int CursorY;
};

const WrapCase WrapCases[] = {
    {"OverwriteInTheLastColumnGoesOnInColumnOne", false, Repeat(KeyRight, 5) + "XY", "abcdeXYhij", "abcdeX",
     "Yhij..", 2, 6},
    {"InsertInTheLastColumnShiftsAcrossTheRows", true, Repeat(KeyRight, 5) + "X", "abcdeXfghij", "abcdeX",
     "fghij.", 1, 6},
    {"DelInTheLastColumnPullsTheNextRowBack", false, Repeat(KeyRight, 5) + KeyDel, "abcdeghij", "abcdeg",
     "hij ..", 80, 5},
    {"BackspaceInColumnOneBlanksTheLastColumnAbove", false, Repeat(KeyRight, 6) + KeyBackspace, "abcde ghij",
     "abcde ", "ghij..", 80, 5},
    {"CtrlRightCrossesTheRows", false, "abcde " + KeyCtrlLeft + KeyCtrlRight, "abcde ghij", "abcde ",
     "ghij..", 1, 6},
    {"CtrlLeftCrossesTheRowsBack", false, "abcde " + Repeat(KeyCtrlRight, 2) + KeyCtrlLeft, "abcde ghij",
     "abcde ", "ghij..", 1, 6},
};

void PrintTo(const WrapCase& c, std::ostream* out) { *out << c.Name; }

class FieldWrapping : public FieldTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(FieldWrapping, KeepsTheScreenInStepAcrossTheRowBoundary)
{
    const WrapCase& c = GetParam();
    FillScreenDots();
    FieldSetup setup = WrappingField();
    setup.InsertMode = c.InsertMode;
    setup.Mode = CommentLineMode;
    const FieldRun run = Edit(setup, {c.Keys});
    EXPECT_EQ(std::string(TextOf(run.Text)), c.Result);
    EXPECT_EQ(RowChars(5, 75, 80), c.EndOfFirstRow);
    EXPECT_EQ(RowChars(6, 1, 6), c.StartOfNextRow);
    EXPECT_EQ(Console.CursorX, c.CursorX);
    EXPECT_EQ(Console.CursorY, c.CursorY);
}

INSTANTIATE_TEST_SUITE_P(Keys, FieldWrapping, ::testing::ValuesIn(WrapCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// "ab" from column 78 of the bottom row, with the cursor taken to the
// window's bottom-right cell just after it.
FieldSetup BottomRowField(int16_t maxLength, bool insertMode)
{
    FieldSetup setup;
    setup.Text = "ab";
    setup.MaxLength = maxLength;
    setup.InsertMode = insertMode;
    setup.Column = 78;
    setup.Row = 25;
    return setup;
}

class FieldBottomRight : public FieldTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FieldBottomRight, TypingThereScrollsTheWindowFirstAndGoesOnInTheBottomRow)
{
    FillRowsWithLetters();
    const FieldRun run = Edit(BottomRowField(10, GetParam()), {KeyRight + KeyRight + "c"});
    EXPECT_EQ(RowChars(24, 78, 80), "abc");
    EXPECT_EQ(RowChars(24, 1, 77), Row('Y', 77));
    EXPECT_EQ(RowChars(25), Row(' ', 80)) << "the new bottom row";
    EXPECT_EQ(AttrAt(1, 25), FieldColours) << "blank in the current colours";
    EXPECT_EQ(RowChars(1), Row('B', 80)) << "the window moved up one row";
    EXPECT_EQ(Console.CursorX, 1);
    EXPECT_EQ(Console.CursorY, 25);
    EXPECT_EQ(std::string(TextOf(run.Text)), "abc");

    ResetProgramState();
    FillRowsWithLetters();
    Edit(BottomRowField(10, GetParam()), {KeyRight + KeyRight + "cd" + KeyLeft + KeyLeft + "X"});
    // Insert mode scrolls once more before the d: the text then ends in the
    // last column of the row above the cursor.
    const int fieldRow = GetParam() ? 23 : 24;
    EXPECT_EQ(RowChars(fieldRow, 78, 80), "abX") << "the start row followed the scroll";
    EXPECT_EQ(RowChars(fieldRow + 1, 1, 2), GetParam() ? "cd" : "d ");
    EXPECT_EQ(RowChars(1), Row(GetParam() ? 'C' : 'B', 80));
}

TEST_P(FieldBottomRight, AFullFieldKeepsTheCursorOnItsLastCharacterAfterTheScroll)
{
    FillRowsWithLetters();
    const FieldRun run = Edit(BottomRowField(3, GetParam()), {KeyRight + KeyRight + "c", "d"}, [](size_t stage) {
        if (stage != 0) return;
        EXPECT_EQ(RowChars(24, 78, 80), "abc");
        EXPECT_EQ(Console.CursorX, 80);
        EXPECT_EQ(Console.CursorY, 24);
    });
    EXPECT_EQ(std::string(TextOf(run.Text)), "abd");
    EXPECT_EQ(RowChars(24, 78, 80), "abd");
    EXPECT_EQ(RowChars(1), Row('B', 80)) << "the cursor left the bottom row, so no second scroll";
    EXPECT_EQ(Console.CursorX, 80);
    EXPECT_EQ(Console.CursorY, 24);
}

INSTANTIATE_TEST_SUITE_P(Modes, FieldBottomRight, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Insert" : "Overwrite"); });

TEST_F(FieldTest, CtrlRightOnTheBottomRightCellScrollsTheWindowFirst)
{
    FillRowsWithLetters();
    Edit(BottomRowField(10, false), {KeyRight + KeyRight + KeyCtrlRight});
    EXPECT_EQ(RowChars(24, 78, 80), "abY");
    EXPECT_EQ(RowChars(1), Row('B', 80));
    EXPECT_EQ(Console.CursorX, 80) << "just after the text, now on the row above";
    EXPECT_EQ(Console.CursorY, 24);
}

TEST_F(FieldTest, InsertAtTheStartOfTheBottomRowScrollsWhenTheTextEndsInTheLastColumnAbove)
{
    FillRowsWithLetters();
    FieldSetup setup;
    setup.Text = Row('a', 80);
    setup.MaxLength = 100;
    setup.InsertMode = true;
    setup.Column = 1;
    setup.Row = 24;
    const FieldRun run = Edit(setup, {KeyCtrlRight, "x"}, [](size_t stage) {
        if (stage != 0) return;
        EXPECT_EQ(Console.CursorX, 1);
        EXPECT_EQ(Console.CursorY, 25);
    });
    EXPECT_EQ(RowChars(23), Row('a', 80));
    EXPECT_EQ(RowChars(24), "x" + Row('Y', 79));
    EXPECT_EQ(RowChars(25), Row(' ', 80));
    EXPECT_EQ(Console.CursorX, 2);
    EXPECT_EQ(Console.CursorY, 24);
    EXPECT_EQ(run.Text.Length, 81);
}

TEST_F(FieldTest, AnInsertWhoseTailEndsOnTheBottomRightCellScrollsFirstFromHigherUp)
{
    FieldSetup setup;
    setup.Text = Row('a', 80) + Row('b', 80) + Row('c', 79);
    setup.MaxLength = 255;
    setup.InsertMode = true;
    setup.Column = 1;
    setup.Row = 23;
    const FieldRun run = Edit(setup, {"x"});
    EXPECT_EQ(RowChars(22), "x" + Row('a', 79));
    EXPECT_EQ(RowChars(23), "a" + Row('b', 79));
    EXPECT_EQ(RowChars(24), "b" + Row('c', 79));
    EXPECT_EQ(RowChars(25), Row(' ', 80)) << "the window moved up before the tail was written";
    EXPECT_EQ(Console.CursorX, 2);
    EXPECT_EQ(Console.CursorY, 22);
    EXPECT_EQ(run.Text.Length, 240);
}

TEST_F(FieldTest, TheEditorScrollsOnlyTheCurrentWindow)
{
    FillRowsWithLetters();
    FieldSetup setup;
    setup.Window = WindowCorners{11, 6, 20, 8};
    setup.Text = "abcde";
    setup.Column = 5;
    setup.Row = 3;
    const FieldRun run = Edit(setup, {Repeat(KeyRight, 5) + "fg" + Repeat(KeyLeft, 6) + "B"});
    EXPECT_EQ(std::string(TextOf(run.Text)), "aBcdefg");
    EXPECT_EQ(RowChars(6, 11, 20), Row('G', 10));
    EXPECT_EQ(RowChars(7, 11, 20), "HHHHaBcdef");
    EXPECT_EQ(RowChars(8, 11, 20), "g         ");
    EXPECT_EQ(RowChars(6, 1, 10), Row('F', 10)) << "left of the window";
    EXPECT_EQ(RowChars(7, 21, 80), Row('G', 60)) << "right of the window";
    EXPECT_EQ(RowChars(5), Row('E', 80));
    EXPECT_EQ(RowChars(9), Row('I', 80));
    EXPECT_EQ(Console.CursorX, 17);
    EXPECT_EQ(Console.CursorY, 7);
}

// A field is held to what the window shows once its first row is the
// window's top row, less the bottom row: so the editor's scrolling never
// takes the field's first cell off the window, however long a field the
// caller asks for.
struct RoomCase {
    const char* Name;
    WindowCorners Window;
    int Column;
    int Row;
    int16_t MaxLength;
    bool InsertMode;
    int Kept;
};

const RoomCase RoomCases[] = {
    {"TenByTwoFromItsTopLeft", {21, 6, 30, 7}, 1, 1, 30, false, 10},
    {"TenByTwoInInsertMode", {21, 6, 30, 7}, 1, 1, 30, true, 10},
    {"TenByTwoFromColumnFour", {21, 6, 30, 7}, 4, 1, 30, false, 7},
    {"TenByTwoFromItsBottomRow", {21, 6, 30, 7}, 1, 2, 30, false, 10},
    {"TenByThreeFromItsBottomRow", {21, 6, 30, 8}, 5, 3, 30, true, 16},
    {"TenByThree", {21, 6, 30, 8}, 1, 1, 255, false, 20},
    {"AShorterMaximumStands", {21, 6, 30, 8}, 1, 1, 5, false, 5},
};

void PrintTo(const RoomCase& c, std::ostream* out) { *out << c.Name; }

class FieldRoom : public FieldTest, public ::testing::WithParamInterface<RoomCase> {};

TEST_P(FieldRoom, HoldsTheFieldToTheWindowsRowsAboveTheBottomOne)
{
    const RoomCase& c = GetParam();
    FillScreenDots();
    FieldSetup setup;
    setup.Window = c.Window;
    setup.Column = c.Column;
    setup.Row = c.Row;
    setup.MaxLength = c.MaxLength;
    setup.InsertMode = c.InsertMode;
    std::string typed;
    for (int i = 0; i < 40; ++i) typed += char('a' + i % 26);

    const FieldRun run = Edit(setup, {typed});

    const std::string kept = typed.substr(0, size_t(c.Kept - 1)) + typed.back();
    ASSERT_EQ(std::string(TextOf(run.Text)), kept);
    const int width = c.Window.Right - c.Window.Left + 1;
    const int height = c.Window.Bottom - c.Window.Top + 1;
    // Whatever scrolling it took, the field now begins on the window's top row.
    for (int index = 1; index <= c.Kept; ++index) {
        const int d = c.Column + index - 2;
        EXPECT_EQ(CharAt(c.Window.Left + d % width, c.Window.Top + d / width), uint8_t(kept[size_t(index - 1)]))
            << "index " << index;
    }
    const int last = c.Column + c.Kept - 2;
    EXPECT_EQ(Console.CursorX, c.Window.Left + last % width) << "the cursor stays on the last character";
    EXPECT_EQ(Console.CursorY, c.Window.Top + last / width);
    for (int column = c.Window.Left; column <= c.Window.Right; ++column)
        EXPECT_TRUE(CharAt(column, c.Window.Bottom) == '.' || CharAt(column, c.Window.Bottom) == ' ')
            << "the bottom row holds nothing of the field, column " << column;
    EXPECT_EQ(RowChars(c.Window.Top - 1), std::string(80, '.')) << "nothing above the window";
    EXPECT_EQ(RowChars(c.Window.Bottom + 1), std::string(80, '.')) << "nothing below it";
    EXPECT_LE(last / width + 1, height - 1);
}

INSTANTIATE_TEST_SUITE_P(Windows, FieldRoom, ::testing::ValuesIn(RoomCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A text the caller gives may be longer than the field's room: it ends
// before the window's bottom-right cell, so the window shows it without
// scrolling. Entering the field never cuts it, and editing never grows the
// field past it.
struct LongTextCase {
    const char* Name;
    uint8_t Mode;
    bool InsertMode;
    std::string Keys;
    std::string Result;
    std::string TopRow;     // the window's two rows
    std::string BottomRow;
    int CursorIndex;
};

const LongTextCase LongTextCases[] = {
    {"EnterAtOnceGivesItBackWhole", 1, false, KeyEnter, "abcdefghijklmno", "abcdefghij", "klmno.....", 1},
    {"EscapeAtOnceGivesItBackWhole", 1, false, KeyEscape, "abcdefghijklmno", "abcdefghij", "klmno.....", 1},
    {"TypingAtItsEndReplacesTheLastCharacter", CommentLineMode, false, Repeat(KeyRight, 20) + "XY",
     "abcdefghijklmnY", "abcdefghij", "klmnY.....", 15},
    {"InsertingPushesTheLastCharacterOut", CommentLineMode, true, "X", "Xabcdefghijklmn", "Xabcdefghi",
     "jklmn.....", 2},
    {"ShortenedItGrowsBackOnlyToWhatItWas", CommentLineMode, true, Repeat(KeyDel, 5) + Repeat(KeyRight, 10) + "VWXYZQ",
     "fghijklmnoVWXYQ", "fghijklmno", "VWXYQ.....", 15},
    {"TheFirstKeyReplacesItAndTheFieldHoldsAsMuch", 1, false, std::string(20, 'z'), std::string(15, 'z'),
     std::string(10, 'z'), "zzzzz.....", 15},
};

void PrintTo(const LongTextCase& c, std::ostream* out) { *out << c.Name; }

class LongText : public FieldTest, public ::testing::WithParamInterface<LongTextCase> {};

TEST_P(LongText, StaysWholeAndTheFieldNeverOutgrowsIt)
{
    const LongTextCase& c = GetParam();
    FillScreenDots();
    FieldSetup setup;
    setup.Window = WindowCorners{21, 6, 30, 7};
    setup.Column = 1;
    setup.Row = 1;
    setup.Text = "abcdefghijklmno";
    setup.MaxLength = 30;
    setup.Mode = c.Mode;
    setup.InsertMode = c.InsertMode;

    const FieldRun run = Edit(setup, {c.Keys});

    EXPECT_EQ(std::string(TextOf(run.Text)), c.Result);
    EXPECT_EQ(RowChars(6, 21, 30), c.TopRow) << "the field's first row stays the window's top";
    EXPECT_EQ(RowChars(7, 21, 30), c.BottomRow);
    EXPECT_EQ(RowChars(5), std::string(80, '.')) << "nothing above the window";
    EXPECT_EQ(RowChars(8), std::string(80, '.')) << "nothing below it";
    EXPECT_EQ(Console.CursorX, 21 + (c.CursorIndex - 1) % 10);
    EXPECT_EQ(Console.CursorY, 6 + (c.CursorIndex - 1) / 10);
}

INSTANTIATE_TEST_SUITE_P(TenByTwo, LongText, ::testing::ValuesIn(LongTextCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
