#include "tests/support/case_names.h"
#include "tests/support/program_fixture.h"

namespace {

struct WindowCase {
    int Left, Top, Right, Bottom;
    bool Accepted;
};

class WindowRules : public ProgramTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(WindowRules, SetWindowAcceptsOnlyCornersInsideTheScreenInOrder)
{
    const WindowCase& c = GetParam();
    SetWindow(10, 5, 20, 8);
    MoveCursor(3, 2);
    SetWindow(c.Left, c.Top, c.Right, c.Bottom);
    const WindowCorners window = CurrentWindow();
    if (c.Accepted) {
        EXPECT_EQ(window.Left, c.Left);
        EXPECT_EQ(window.Top, c.Top);
        EXPECT_EQ(window.Right, c.Right);
        EXPECT_EQ(window.Bottom, c.Bottom);
        EXPECT_EQ(CursorColumn(), 1);
        EXPECT_EQ(CursorRow(), 1);
        EXPECT_EQ(Console.CursorX, c.Left);
        EXPECT_EQ(Console.CursorY, c.Top);
    } else {
        EXPECT_EQ(window.Left, 10);
        EXPECT_EQ(window.Bottom, 8);
        EXPECT_EQ(CursorColumn(), 3) << "a rejected window leaves the cursor alone";
        EXPECT_EQ(CursorRow(), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Corners, WindowRules,
                         ::testing::Values(WindowCase{1, 1, 80, 25, true}, WindowCase{3, 3, 78, 23, true},
                                           WindowCase{80, 25, 80, 25, true}, WindowCase{5, 7, 5, 7, true},
                                           WindowCase{0, 1, 80, 25, false}, WindowCase{1, 0, 80, 25, false},
                                           WindowCase{1, 1, 81, 25, false}, WindowCase{1, 1, 80, 26, false},
                                           WindowCase{6, 1, 5, 25, false}, WindowCase{1, 9, 80, 8, false},
                                           WindowCase{-3, -3, 2, 2, false}),
                         [](const auto& info) {
                             const WindowCase& c = info.param;
                             return CaseName({{"Left", c.Left}, {"Top", c.Top}, {"Right", c.Right}, {"Bottom", c.Bottom}});
                         });

TEST_F(ProgramTest, StartStateIsTheWholeScreenWithTheAttributeUnderTheCursor)
{
    ScreenCells[CellOffset(1, 1) + 1] = 0x9E;
    StartConsole();
    EXPECT_EQ(CurrentAttribute, 0x1E) << "bit 7 of the attribute under the cursor is cleared";
    const WindowCorners window = CurrentWindow();
    EXPECT_EQ(window.Left, 1);
    EXPECT_EQ(window.Top, 1);
    EXPECT_EQ(window.Right, 80);
    EXPECT_EQ(window.Bottom, 25);
}

TEST_F(ProgramTest, CursorPositionsAreRelativeToTheWindowAndMovesOutsideAreIgnored)
{
    SetWindow(20, 10, 29, 12);
    MoveCursor(10, 3);
    EXPECT_EQ(Console.CursorX, 29);
    EXPECT_EQ(Console.CursorY, 12);
    for (auto [column, row] : {std::pair{11, 1}, {0, 1}, {1, 4}, {1, 0}}) {
        MoveCursor(column, row);
        EXPECT_EQ(CursorColumn(), 10);
        EXPECT_EQ(CursorRow(), 3);
    }
}

TEST_F(ProgramTest, RestoreWindowPutsCornersBackWithoutMovingTheCursor)
{
    SetWindow(19, 6, 71, 20);
    const WindowCorners saved = CurrentWindow();
    SetWindow(1, 1, 80, 25);
    MoveCursor(40, 12);
    RestoreWindow(saved);
    EXPECT_EQ(CurrentWindow().Left, 19);
    EXPECT_EQ(CurrentWindow().Bottom, 20);
    EXPECT_EQ(Console.CursorX, 40);
    EXPECT_EQ(Console.CursorY, 12);
}

TEST_F(ProgramTest, ClearWindowBlanksOnlyTheWindowInTheCurrentAttribute)
{
    FillScreenPattern();
    uint8_t before[ScreenBytes];
    std::copy(ScreenCells, ScreenCells + ScreenBytes, before);
    SetForeground(14);
    SetBackground(1);
    SetWindow(3, 3, 78, 23);
    MoveCursor(5, 5);
    ClearWindow();
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const bool inside = column >= 3 && column <= 78 && row >= 3 && row <= 23;
            const int offset = CellOffset(column, row);
            if (inside) {
                ASSERT_EQ(ScreenCells[offset], ' ');
                ASSERT_EQ(ScreenCells[offset + 1], 0x1E);
            } else {
                ASSERT_EQ(ScreenCells[offset], before[offset]);
                ASSERT_EQ(ScreenCells[offset + 1], before[offset + 1]);
            }
        }
    }
    EXPECT_EQ(CursorColumn(), 1);
    EXPECT_EQ(CursorRow(), 1);
}

struct ColourCase {
    uint8_t Start;
    bool Foreground;
    uint8_t Colour;
    uint8_t Expected;
};

class ColourRules : public ProgramTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ColourRules, ForegroundAndBackgroundChangeOnlyTheirBits)
{
    const ColourCase& c = GetParam();
    CurrentAttribute = c.Start;
    if (c.Foreground) {
        SetForeground(c.Colour);
    } else {
        SetBackground(c.Colour);
    }
    EXPECT_EQ(CurrentAttribute, c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Attributes, ColourRules,
                         ::testing::Values(ColourCase{0x20, true, 140, 0xAC},   // blinking light red on green
                                           ColourCase{0x20, true, 16, 0xA0},    // 16 is blinking black
                                           ColourCase{0xA4, true, 15, 0x2F},    // a plain colour ends the blink
                                           ColourCase{0x07, true, 255, 0x8F},
                                           ColourCase{0x8E, false, 15, 0xFE},   // backgrounds keep 3 bits
                                           ColourCase{0xFE, false, 2, 0xAE},
                                           ColourCase{0x0F, false, 8, 0x0F}),
                         [](const auto& info) {
                             const ColourCase& c = info.param;
                             return CaseName({{c.Foreground ? "Foreground" : "Background", c.Colour}, {"Over", c.Start}});
                         });

}  // namespace
