#include "console/printer_channel.h"
#include "game/game_state.h"
#include "game/program_start.h"
#include "tests/support/case_names.h"
#include "tests/support/program_fixture.h"
#include "toolkit/comments/comment_pages.h"
#include "toolkit/comments/record_data.h"
#include "toolkit/editor/field_editor.h"
#include "toolkit/screen/frames.h"
#include "toolkit/screen/screen_access.h"
#include "toolkit/screen/toolkit_globals.h"

namespace {

struct FrameCase {
    bool Monochrome;
    uint8_t Colour, Left, Top, Right, Bottom, Scheme;
    uint8_t ExpectedAttribute;
};

class FrameDrawing : public ProgramTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameDrawing, DrawsOnlyTheBorderInTheFrameColours)
{
    const FrameCase& c = GetParam();
    HeadlessHost.Monochrome = c.Monochrome;
    FillScreenPattern();
    uint8_t before[ScreenBytes];
    std::copy(ScreenCells, ScreenCells + ScreenBytes, before);
    SchemeBackground = c.Scheme;
    SetWindow(30, 10, 40, 12);

    DrawFrame(c.Colour, c.Left, c.Top, c.Right, c.Bottom);

    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const bool onRow = row == c.Top || row == c.Bottom;
            const bool onColumn = column == c.Left || column == c.Right;
            const bool inside = column >= c.Left && column <= c.Right && row >= c.Top && row <= c.Bottom;
            uint8_t expected = before[CellOffset(column, row)];
            if (inside && onRow && onColumn) {
                expected = row == c.Top ? (column == c.Left ? 201 : 187) : (column == c.Left ? 200 : 188);
            } else if (inside && onRow) {
                expected = 205;
            } else if (inside && onColumn) {
                expected = 186;
            }
            ASSERT_EQ(CharAt(column, row), expected) << column << "," << row;
            const bool border = inside && (onRow || onColumn);
            ASSERT_EQ(AttrAt(column, row), border ? c.ExpectedAttribute : before[CellOffset(column, row) + 1])
                << column << "," << row;
        }
    }
    EXPECT_EQ(CurrentAttribute, c.ExpectedAttribute);
    EXPECT_EQ(CurrentWindow().Left, 1);
    EXPECT_EQ(CurrentWindow().Bottom, 25);
    EXPECT_EQ(Console.CursorX, c.Left);
    EXPECT_EQ(Console.CursorY, c.Top);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FrameDrawing,
    ::testing::Values(FrameCase{false, 14, 2, 2, 79, 24, 2, 0x2E},    // the playfield's border
                      FrameCase{false, 9, 18, 5, 72, 21, 5, 0x59},    // the instructions frame
                      FrameCase{true, 9, 18, 5, 72, 21, 5, 0x5F},     // white on a monochrome display
                      FrameCase{false, 12, 25, 9, 26, 15, 0, 0x0C},   // no top or bottom edge cells
                      FrameCase{false, 10, 25, 9, 55, 10, 0, 0x0A},   // no side edge cells
                      FrameCase{false, 140, 7, 7, 8, 8, 3, 0xBC}),    // corners only, blinking
    [](const auto& info) {
        const FrameCase& c = info.param;
        return CaseName({{"Colour", c.Colour}, {"Left", c.Left}, {"Top", c.Top}, {"Right", c.Right},
                         {"Bottom", c.Bottom}}) + (c.Monochrome ? "Monochrome" : "");
    });

TEST_F(ProgramTest, WriteTextLineOfAnEmptyStringOnlyEndsTheLine)
{
    FillScreenPattern();
    const std::string rowBefore = RowChars(4);
    MoveCursor(10, 4);
    WriteTextLine("");
    EXPECT_EQ(RowChars(4), rowBefore);
    EXPECT_EQ(CursorColumn(), 1);
    EXPECT_EQ(CursorRow(), 5);
    WriteTextLine(MakeString("Hi"));
    EXPECT_EQ(RowChars(5, 1, 2), "Hi");
    EXPECT_EQ(CursorRow(), 6);
}

TEST_F(ProgramTest, PutScreenTextWritesTheCellsAloneAndStopsAtTheRowsEnd)
{
    FillScreenPattern();
    uint8_t before[ScreenBytes];
    std::copy(ScreenCells, ScreenCells + ScreenBytes, before);
    SetWindow(10, 5, 30, 8);
    MoveCursor(3, 2);
    CurrentAttribute = 0x1E;

    PutScreenText(77, 25, "keys!", 0x70);

    for (int offset = 0; offset < ScreenBytes; offset += 2) {
        const int column = offset / 2 % 80 + 1;
        const int row = offset / 160 + 1;
        if (row == 25 && column >= 77) {
            EXPECT_EQ(ScreenCells[offset], uint8_t("keys"[column - 77])) << column;
            EXPECT_EQ(ScreenCells[offset + 1], 0x70) << column;
        } else {
            EXPECT_EQ(ScreenCells[offset], before[offset]) << column << "," << row << ": no scroll, nothing past 80";
            EXPECT_EQ(ScreenCells[offset + 1], before[offset + 1]) << column << "," << row;
        }
    }
    EXPECT_EQ(CursorColumn(), 3) << "the cursor stays";
    EXPECT_EQ(CursorRow(), 2);
    EXPECT_EQ(CurrentWindow().Left, 10) << "the window stays";
    EXPECT_EQ(CurrentAttribute, 0x1E);
}

TEST_F(ProgramTest, CursorShapesFollowTheDisplayKindAndOnlyTheSwitchShowsTheCursor)
{
    SetCursorVisible(true);
    EXPECT_EQ(Console.CursorStartLine, 6);
    EXPECT_EQ(Console.CursorEndLine, 7);
    HeadlessHost.Monochrome = true;
    SetCursorVisible(true);
    EXPECT_EQ(Console.CursorStartLine, 12) << "the display kind is asked afresh";
    EXPECT_EQ(Console.CursorEndLine, 13);
    SetCursorVisible(false);
    EXPECT_EQ(Console.CursorStartLine, 0x20);
    EXPECT_EQ(Console.CursorEndLine, 0);
    EXPECT_FALSE(HeadlessHost.CursorVisible);
    MoveCursor(5, 5);
    WriteText("text");
    DelayMs(1);
    EXPECT_FALSE(HeadlessHost.CursorVisible);
    SetCursorVisible(true);
    EXPECT_TRUE(HeadlessHost.CursorVisible);
}

TEST_F(ProgramTest, TheResetPutsEveryLayerBackToTheProgramsStart)
{
    CurrentAttribute = 0x4E;
    SetPrinterDevice("printout.txt");
    SchemeBackground = 5;
    LastIoStatus = -3;
    ChangesMade = true;
    HighlightMode = HighlightModeSearchHits;
    CommentInsertMode = true;
    CurrentRecord = 7;
    ClipboardCount = 3;
    GameState.BugCount = 24;
    Program.PromptInsertMode = true;

    ResetProgramState();

    EXPECT_EQ(CurrentAttribute, 0x07);
    EXPECT_EQ(PrinterChannel.DeviceName, "");
    EXPECT_EQ(SchemeBackground, 0);
    EXPECT_EQ(SchemeForeground, 0);
    EXPECT_EQ(LastIoStatus, 0);
    EXPECT_EQ(HelpForeground, 0);
    EXPECT_FALSE(PrintingToFile);
    EXPECT_FALSE(ChangesMade);
    EXPECT_EQ(HighlightMode, 0);
    EXPECT_FALSE(CommentInsertMode);
    EXPECT_EQ(CurrentRecord, 0);
    EXPECT_EQ(ClipboardCount, 0);
    EXPECT_EQ(GameState.BugCount, 0);
    EXPECT_FALSE(Program.PromptInsertMode);
    EXPECT_FALSE(IsMonochrome());
}

}  // namespace
