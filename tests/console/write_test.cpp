#include "tests/support/program_fixture.h"

namespace {

TEST_F(ProgramTest, WritingWrapsAtTheWindowsRightEdgeToItsLeftColumn)
{
    SetWindow(10, 5, 14, 8);
    CurrentAttribute = 0x1E;
    WriteText("abcdefghijkl");
    EXPECT_EQ(RowChars(5, 10, 14), "abcde");
    EXPECT_EQ(RowChars(6, 10, 14), "fghij");
    EXPECT_EQ(RowChars(7, 10, 14), "kl   ");
    EXPECT_EQ(AttrAt(11, 7), 0x1E);
    EXPECT_EQ(CharAt(9, 6), ' ') << "nothing lands left of the window";
    EXPECT_EQ(CharAt(15, 5), ' ') << "nothing lands right of the window";
    EXPECT_EQ(CursorColumn(), 3);
    EXPECT_EQ(CursorRow(), 3);
}

TEST_F(ProgramTest, WritingPastTheBottomRowScrollsOnlyTheWindowsContents)
{
    FillScreenPattern();
    const uint8_t outsideLeft = CharAt(9, 6);
    const uint8_t outsideRight = CharAt(15, 6);
    const uint8_t below = CharAt(12, 8);
    SetWindow(10, 5, 14, 7);
    CurrentAttribute = 0x4F;
    WriteText("11111222223333344");
    EXPECT_EQ(RowChars(5, 10, 14), "22222");
    EXPECT_EQ(RowChars(6, 10, 14), "33333");
    EXPECT_EQ(RowChars(7, 10, 14), "44   ");
    EXPECT_EQ(AttrAt(14, 7), 0x4F) << "the new row is blank in the current attribute";
    EXPECT_EQ(CharAt(9, 6), outsideLeft);
    EXPECT_EQ(CharAt(15, 6), outsideRight);
    EXPECT_EQ(CharAt(12, 8), below);
    EXPECT_EQ(CursorRow(), 3);
}

TEST_F(ProgramTest, TheBottomRightCellOfTheScreenScrollsTheWholeScreen)
{
    MoveCursor(1, 1);
    WriteText("top");
    MoveCursor(80, 25);
    WriteText("\xBC");
    EXPECT_EQ(CharAt(80, 24), 0xBC);
    EXPECT_EQ(RowChars(25), std::string(80, ' '));
    EXPECT_EQ(CharAt(1, 1), ' ') << "row 1 scrolled away";
    EXPECT_EQ(Console.CursorX, 1);
    EXPECT_EQ(Console.CursorY, 25);
}

TEST_F(ProgramTest, ControlBytesBellBackspaceLineFeedAndReturn)
{
    SetWindow(11, 11, 20, 12);
    WriteText("ab\x08X");
    EXPECT_EQ(RowChars(11, 11, 13), "aX ");
    WriteText("\r\x08\x08Y");
    EXPECT_EQ(RowChars(11, 11, 13), "YX ") << "backspace stops at the left column";
    WriteText("\nZ");
    EXPECT_EQ(CharAt(12, 12), 'Z') << "line feed keeps the column";
    MoveCursor(1, 2);
    WriteText("\x08");
    EXPECT_EQ(CursorColumn(), 1) << "backspace at the left column of a lower row stays on its row";
    EXPECT_EQ(CursorRow(), 2);
    MoveCursor(3, 2);
    WriteText("\nW");
    EXPECT_EQ(CharAt(12, 11), 'Z') << "line feed on the bottom row scrolls";
    EXPECT_EQ(CharAt(13, 12), 'W');
    EXPECT_EQ(HeadlessHost.Bells, 0);
    WriteText("\a\a");
    EXPECT_EQ(HeadlessHost.Bells, 2);
    EXPECT_EQ(CharAt(14, 12), ' ') << "the bell writes nothing";
    EXPECT_EQ(CursorColumn(), 4);
}

TEST_F(ProgramTest, OtherControlBytesAreGlyphs)
{
    WriteText(std::string_view("\x10\x11\x00\x1b", 4));
    EXPECT_EQ(RowChars(1, 1, 4), std::string("\x10\x11\x00\x1b", 4));
}

TEST_F(ProgramTest, WriteNumberInDecimalWithAMinusFirst)
{
    const std::pair<int32_t, const char*> cases[] = {
        {0, "0"}, {7, "7"}, {-1, "-1"}, {15, "15"}, {12345, "12345"}, {-32768, "-32768"},
        {INT32_MIN, "-2147483648"}, {INT32_MAX, "2147483647"}};
    for (auto [number, text] : cases) {
        ResetProgramState();
        WriteNumber(number);
        EXPECT_EQ(RowChars(1, 1, int(strlen(text))), text);
        EXPECT_EQ(CursorColumn(), int(strlen(text)) + 1);
    }
}

TEST_F(ProgramTest, EndLineGoesToTheLeftColumnOfTheNextRow)
{
    SetWindow(20, 6, 80, 25);
    WriteText("CATCH");
    EndLine();
    EXPECT_EQ(Console.CursorX, 20);
    EXPECT_EQ(Console.CursorY, 7);
}

TEST_F(ProgramTest, ConsoleWritesAndDirectCellAccessSeeEachOther)
{
    ScreenCells[CellOffset(3, 3)] = 0xDB;
    ScreenCells[CellOffset(3, 3) + 1] = 0x8F;
    SetWindow(1, 2, 80, 3);
    MoveCursor(1, 2);
    EndLine();
    EXPECT_EQ(CharAt(3, 2), 0xDB) << "the scroll moved the directly written cell";
    EXPECT_EQ(AttrAt(3, 2), 0x8F);
    EXPECT_EQ(CharAt(3, 3), ' ');
    SetWindow(1, 1, 80, 25);
    MoveCursor(5, 5);
    WriteText("k");
    EXPECT_EQ(ScreenCells[CellOffset(5, 5)], 'k');
    EXPECT_EQ(ScreenCells[CellOffset(5, 5) + 1], CurrentAttribute);
}

}  // namespace
