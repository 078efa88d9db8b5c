// What the probe's screen looks like in a terminal: glyphs, colours, blink,
// monochrome, the cursor, and the screen's place in terminals of other sizes.

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/terminal/cp437_expected.h"
#include "tests/terminal/probe_fixture.h"

namespace {

using DisplayTest = ProbeTest;

bool IsBlank(char32_t glyph) { return glyph == U' ' || glyph == U'\u00A0'; }

VtermCell GlyphCell(const ProbeTest& test, int code)
{
    return test.Cell(ProbeGlyphLeft + code % 32, ProbeGlyphTop + code / 32);
}

TEST_F(DisplayTest, AllGlyphsShowCellForCellInUtf8)
{
    ASSERT_TRUE(StartProbe());
    for (int code = 0; code < 256; ++code) {
        const VtermCell cell = GlyphCell(*this, code);
        if (IsBlank(Cp437Expected[code])) {
            EXPECT_TRUE(IsBlank(cell.Glyph)) << "code " << code;
        } else {
            EXPECT_EQ(uint32_t(cell.Glyph), uint32_t(Cp437Expected[code])) << "code " << code;
        }
        // A blank shows no foreground, so none is owed on one.
        if (!IsBlank(cell.Glyph)) {
            EXPECT_EQ(cell.Foreground, 7) << "code " << code;
        }
        EXPECT_EQ(cell.Background, 0) << "code " << code;
    }
}

TEST_F(DisplayTest, AnAsciiLocaleShowsStandInsAndNeverAByteAbove127)
{
    PtyOptions options = ProbeOptions();
    options.Locale = "C";
    ASSERT_TRUE(StartProbe(options));
    for (int code = 0; code < 256; ++code) {
        const char32_t glyph = GlyphCell(*this, code).Glyph;
        EXPECT_TRUE(glyph >= 0x20 && glyph <= 0x7e) << "code " << code << " shows " << uint32_t(glyph);
        if (code >= 0x20 && code <= 0x7e) {
            EXPECT_EQ(glyph, char32_t(code));
        }
    }
    EXPECT_EQ(Cell(ProbeFrameLeft, ProbeFrameTop).Glyph, U'/');
    EXPECT_EQ(Cell(ProbeFrameRight, ProbeFrameTop).Glyph, U'\\');
    EXPECT_EQ(Cell(ProbeFrameRight, ProbeFrameBottom).Glyph, U'/');
    EXPECT_EQ(Cell(ProbeFrameLeft + 1, ProbeFrameTop).Glyph, U'=');
    EXPECT_EQ(Cell(ProbeFrameLeft, ProbeFrameTop + 1).Glyph, U'|');
    EXPECT_EQ(uint8_t(GlyphCell(*this, 0xDB).Glyph), uint8_t('#'));
    SendBytes(Session, "q");
    ASSERT_TRUE(WaitForEnd(Session));
    for (char byte : Session.Output) ASSERT_LT(uint8_t(byte), 0x80) << "mojibake in " << Printable(Session.Output);
}

struct ColourCase {
    const char* Term;
    bool BoldForBright;   // an 8-colour terminal shows intensity as bold
};

void PrintTo(const ColourCase& item, std::ostream* out) { *out << item.Term; }

class ColourTest : public ProbeTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ColourTest, EveryForegroundOnEveryBackgroundInTheTerminalsOrder)
{
    PtyOptions options = ProbeOptions();
    options.Term = GetParam().Term;
    ASSERT_TRUE(StartProbe(options));
    EXPECT_EQ(Text(ProbeDisplayRow, ProbeLabelColumn, ProbeLabelColumn + 5), "COLOUR");
    const bool boldForBright = GetParam().BoldForBright;
    for (int background = 0; background < 8; ++background) {
        for (int foreground = 0; foreground < 16; ++foreground) {
            SCOPED_TRACE(testing::Message() << "foreground " << foreground << " background " << background);
            const VtermCell cell = Cell(ProbeColourLeft + foreground, ProbeColourTop + background);
            EXPECT_EQ(cell.Glyph, char32_t("0123456789ABCDEF"[foreground]));
            EXPECT_EQ(cell.Background, TerminalColourOf(background));
            EXPECT_EQ(cell.Foreground, TerminalColourOf(boldForBright ? foreground & 7 : foreground));
            EXPECT_EQ(cell.Bold, boldForBright && foreground >= 8);
            EXPECT_FALSE(cell.Blink || cell.Reverse || cell.Underline);
        }
    }
    const VtermCell frame = Cell(ProbeFrameLeft, ProbeFrameTop);
    EXPECT_EQ(frame.Glyph, U'\u2554');
    EXPECT_EQ(frame.Foreground, TerminalColourOf(boldForBright ? ProbeFrameColour & 7 : ProbeFrameColour));
    EXPECT_EQ(frame.Background, TerminalColourOf(ProbeFrameBackground));
    const VtermCell corner = Cell(ProbeCornersLeft + 1, ProbeCornersTop + 1);
    EXPECT_EQ(corner.Glyph, U'\u255D');
    EXPECT_EQ(corner.Background, TerminalColourOf(ProbeCornersBackground));
}

INSTANTIATE_TEST_SUITE_P(Terms, ColourTest,
                         ::testing::Values(ColourCase{"xterm-256color", false},
                                           ColourCase{"rxvt-unicode", false},
                                           ColourCase{"xterm", true}),
                         [](const auto& info) {
                             std::string name = info.param.Term;
                             for (char& character : name) {
                                 if (character == '-') character = '_';
                             }
                             return name;
                         });

TEST_F(DisplayTest, BlinkingLightRedBlinksAndNothingElseDoes)
{
    ASSERT_TRUE(StartProbe());
    for (int column = ProbeLabelColumn; column < ProbeLabelColumn + 5; ++column) {
        const VtermCell cell = Cell(column, ProbeBlinkRow);
        EXPECT_TRUE(cell.Blink) << "column " << column;
        EXPECT_EQ(cell.Foreground, TerminalColourOf(12));
        EXPECT_EQ(cell.Background, 0);
    }
    EXPECT_EQ(Text(ProbeBlinkRow, ProbeLabelColumn, ProbeLabelColumn + 4), "BLINK");
    EXPECT_FALSE(Cell(ProbeLabelColumn + 5, ProbeBlinkRow).Blink);
    for (int foreground = 0; foreground < 16; ++foreground) {
        EXPECT_FALSE(Cell(ProbeColourLeft + foreground, ProbeColourTop).Blink);
    }
}

struct MonochromeCase {
    const char* Name;
    const char* Term;
    bool NoColor;
};

void PrintTo(const MonochromeCase& item, std::ostream* out) { *out << item.Name; }

class MonochromeTest : public ProbeTest, public ::testing::WithParamInterface<MonochromeCase> {};

// A monochrome adapter shows intensity as bold, foreground 1 as underline,
// black on light grey as reverse and black on black as nothing at all.
TEST_P(MonochromeTest, AttributesShowTheMonochromeWayWithoutAnyColour)
{
    PtyOptions options = ProbeOptions();
    options.Term = GetParam().Term;
    options.NoColor = GetParam().NoColor;
    ASSERT_TRUE(StartProbe(options));
    EXPECT_EQ(Text(ProbeDisplayRow, ProbeLabelColumn, ProbeLabelColumn + 3), "MONO");
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const VtermCell cell = Cell(column, row);
            ASSERT_TRUE(cell.Foreground == -1 && cell.Background == -1)
                << "a colour at " << column << "," << row;
        }
    }
    auto grid = [&](int foreground, int background) {
        return Cell(ProbeColourLeft + foreground, ProbeColourTop + background);
    };
    const VtermCell normal = grid(7, 0);
    EXPECT_FALSE(normal.Bold || normal.Underline || normal.Reverse);
    EXPECT_EQ(normal.Glyph, U'7');
    EXPECT_TRUE(grid(15, 0).Bold);
    EXPECT_FALSE(grid(15, 0).Underline || grid(15, 0).Reverse);
    EXPECT_TRUE(grid(1, 0).Underline);
    EXPECT_FALSE(grid(1, 0).Bold);
    EXPECT_TRUE(grid(9, 0).Underline && grid(9, 0).Bold);
    EXPECT_TRUE(grid(0, 7).Reverse);
    EXPECT_TRUE(IsBlank(grid(0, 0).Glyph)) << "black on black shows nothing";
    EXPECT_FALSE(grid(0, 0).Reverse);
    EXPECT_TRUE(Cell(ProbeFrameLeft, ProbeFrameTop).Bold) << "frames are white on a monochrome display";
    EXPECT_TRUE(Cell(ProbeLabelColumn, ProbeBlinkRow).Blink);
}

INSTANTIATE_TEST_SUITE_P(Displays, MonochromeTest,
                         ::testing::Values(MonochromeCase{"NoColor", "xterm-256color", true},
                                           MonochromeCase{"TermWithoutColours", "xterm-mono", false}),
                         [](const auto& info) { return std::string(info.param.Name); });

struct CursorCase {
    const char* Term;
    bool ShapeSettable;   // its description says how to set the cursor's shape
};

void PrintTo(const CursorCase& item, std::ostream* out) { *out << item.Term; }

class CursorTest : public ProbeTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(CursorTest, StandsWhereTheConsoleLeftItAsAnUnderlineAndTogglesWithC)
{
    PtyOptions options = ProbeOptions();
    options.Term = GetParam().Term;
    ASSERT_TRUE(StartProbe(options));
    const VtermScreen& screen = *Session.Screen;
    const int shape = GetParam().ShapeSettable ? 2 : 1;
    EXPECT_TRUE(screen.CursorVisible());
    EXPECT_TRUE(CursorAt(ProbeCursorColumn, ProbeCursorRow));
    EXPECT_EQ(screen.CursorShape(), shape);
    EXPECT_EQ(LastCursorShapeRequest(Session.Output) != -1, GetParam().ShapeSettable);

    EXPECT_EQ(SendKey("c"), "KEY 99");
    EXPECT_TRUE(WaitUntil(Session, [&] { return !screen.CursorVisible(); }));
    EXPECT_EQ(SendKey("a"), "KEY 97");
    EXPECT_FALSE(screen.CursorVisible()) << "writing the key row does not bring it back";
    EXPECT_EQ(SendKey("c"), "KEY 99");
    EXPECT_TRUE(WaitUntil(Session, [&] { return screen.CursorVisible(); }));
    EXPECT_TRUE(CursorAt(ProbeCursorColumn, ProbeCursorRow));
    EXPECT_EQ(screen.CursorShape(), shape);

    SendBytes(Session, "q");
    ASSERT_TRUE(WaitForEnd(Session));
    ExpectTerminalRestored("after q");
    EXPECT_EQ(LastCursorShapeRequest(Session.Output), GetParam().ShapeSettable ? 0 : -1);
}

INSTANTIATE_TEST_SUITE_P(Terms, CursorTest,
                         ::testing::Values(CursorCase{"xterm-256color", true}, CursorCase{"screen", false}),
                         [](const auto& info) { return std::string(info.param.ShapeSettable ? "Settable" : "Fixed"); });

TEST_F(DisplayTest, TheBellRingsTheTerminal)
{
    ASSERT_TRUE(StartProbe());
    EXPECT_EQ(Session.Screen->Bells(), 0);
    SendKey("b");
    EXPECT_TRUE(WaitUntil(Session, [&] { return Session.Screen->Bells() == 1; }));
    SendKey("a");
    PumpFor(Session, 50);
    EXPECT_EQ(Session.Screen->Bells(), 1);
}

void ExpectCentred(const ProbeTest& test, int columns, int rows)
{
    const int left = test.OriginColumn - 1;
    const int top = test.OriginRow - 1;
    EXPECT_LE(std::abs(left - (columns - 80 - left)), 1) << "left margin " << left;
    EXPECT_LE(std::abs(top - (rows - 25 - top)), 1) << "top margin " << top;
}

bool OnlyTheScreenIsDrawn(const PtySession& session, int originColumn, int originRow)
{
    const VtermScreen& screen = *session.Screen;
    for (int row = 1; row <= screen.Rows(); ++row) {
        for (int column = 1; column <= screen.Columns(); ++column) {
            const bool inside = column >= originColumn && column < originColumn + 80 &&
                                row >= originRow && row < originRow + 25;
            if (!inside && !IsBlank(screen.CellAt(column, row).Glyph)) return false;
        }
    }
    return true;
}

TEST_F(DisplayTest, ALargerTerminalShowsTheScreenCentred)
{
    PtyOptions options = ProbeOptions();
    options.Columns = 100;
    options.Rows = 30;
    ASSERT_TRUE(StartProbe(options));
    ExpectCentred(*this, 100, 30);
    EXPECT_TRUE(OnlyTheScreenIsDrawn(Session, OriginColumn, OriginRow));
    EXPECT_TRUE(CursorAt(ProbeCursorColumn, ProbeCursorRow));
    EXPECT_EQ(SendKey("x"), "KEY 120");
}

std::string AllText(const VtermScreen& screen)
{
    std::string text;
    for (int row = 1; row <= screen.Rows(); ++row) text += screen.RowText(row) + "\n";
    return text;
}

bool ShowsOnlyANotice(const PtySession& session)
{
    const std::string text = AllText(*session.Screen);
    const bool anything = text.find_first_not_of(" \n") != std::string::npos;
    return anything && text.find("CONSOLE PROBE") == std::string::npos && text.find("KEY") == std::string::npos;
}

TEST_F(DisplayTest, ShrinkingShowsANoticeAndGrowingRedrawsEverything)
{
    ASSERT_TRUE(StartProbe());
    ResizePty(Session, 60, 20);
    ASSERT_TRUE(WaitUntil(Session, [&] { return ShowsOnlyANotice(Session); })) << AllText(*Session.Screen);

    ResizePty(Session, 100, 30);
    ASSERT_TRUE(WaitForProbeScreen()) << AllText(*Session.Screen);
    ExpectCentred(*this, 100, 30);
    EXPECT_TRUE(OnlyTheScreenIsDrawn(Session, OriginColumn, OriginRow)) << AllText(*Session.Screen);
    EXPECT_EQ(Cell(ProbeColourLeft + 15, ProbeColourTop + 7).Background, TerminalColourOf(7));
    EXPECT_EQ(SendKey("x"), "KEY 120");
}

TEST_F(DisplayTest, StartingTooSmallHoldsTheProgramUntilTheTerminalGrows)
{
    PtyOptions options = ProbeOptions();
    options.Columns = 60;
    options.Rows = 20;
    StartPty(Session, options);
    ASSERT_TRUE(WaitUntil(Session, [&] { return ShowsOnlyANotice(Session); })) << AllText(*Session.Screen);
    PumpFor(Session, 200);
    EXPECT_TRUE(ShowsOnlyANotice(Session));

    ResizePty(Session, 80, 25);
    ASSERT_TRUE(WaitForProbeScreen()) << AllText(*Session.Screen);
    EXPECT_EQ(OriginColumn, 1);
    EXPECT_EQ(OriginRow, 1);
    EXPECT_EQ(Text(1, ProbeFrameRight + 1, 80), std::string(80 - ProbeFrameRight, ' ')) << "the notice is gone";
    EXPECT_TRUE(CursorAt(ProbeCursorColumn, ProbeCursorRow));
    SendBytes(Session, "q");
    ASSERT_TRUE(WaitForEnd(Session));
    EXPECT_EQ(Session.Status.ExitCode, 0);
    ExpectTerminalRestored("after q");
}

}  // namespace
