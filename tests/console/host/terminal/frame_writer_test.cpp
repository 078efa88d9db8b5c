#include "console/host/terminal/frame_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "console/host/glyphs.h"
#include "tests/support/vterm_screen.h"

namespace {

constexpr int Columns = 80;
constexpr int Rows = 25;
constexpr int CellCount = Columns * Rows;
constexpr int AnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

using Cells = std::vector<uint8_t>;

Cells FilledCells(uint8_t code, uint8_t attr)
{
    Cells cells(CellCount * 2);
    for (int index = 0; index < CellCount; ++index) {
        cells[size_t(index) * 2] = code;
        cells[size_t(index) * 2 + 1] = attr;
    }
    return cells;
}

void SetCell(Cells& cells, int column, int row, uint8_t code, uint8_t attr)
{
    size_t offset = size_t((row - 1) * Columns + column - 1) * 2;
    cells[offset] = code;
    cells[offset + 1] = attr;
}

char32_t DecodeUtf8(std::string_view text)
{
    auto lead = uint8_t(text[0]);
    if (lead < 0x80) return lead;
    size_t length = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
    char32_t codePoint = lead & (0x7F >> length);
    for (size_t at = 1; at < length; ++at) codePoint = codePoint << 6 | (uint8_t(text[at]) & 0x3F);
    return codePoint;
}

// How a PC cell should look on the terminal, worked out on its own from the
// attribute byte. Ink false: a blank, whose foreground and boldness cannot be
// seen and so are not compared.
struct ExpectedCell {
    char32_t Glyph = U' ';
    bool Ink = false;
    int Foreground = -1;
    int Background = -1;
    bool Bold = false;
    bool Blink = false;
    bool Underline = false;
    bool Reverse = false;
};

ExpectedCell Expect(const FrameSettings& settings, uint8_t code, uint8_t attr)
{
    ExpectedCell expected;
    expected.Ink = code != 0x00 && code != 0x20 && code != 0xFF;
    expected.Blink = attr & 0x80;
    int foreground = attr & 15;
    int background = (attr >> 4) & 7;
    if (settings.Monochrome) {
        if ((foreground & 7) == 0 && background == 0) expected.Ink = false;
        else if ((foreground & 7) == 0 && background == 7) expected.Reverse = true;
        else if ((foreground & 7) == 1 && background == 0) expected.Underline = true;
        expected.Bold = foreground & 8;
    } else {
        expected.Background = AnsiOfPc[background];
        expected.Foreground = AnsiOfPc[foreground & 7];
        if (foreground & 8) {
            if (settings.ColourCount >= 16) expected.Foreground += 8;
            else expected.Bold = true;
        }
    }
    if (expected.Ink) expected.Glyph = settings.Utf8 ? DecodeUtf8(GlyphUtf8(code)) : char32_t(GlyphAscii(code));
    return expected;
}

// A terminal of the given size in the state the host leaves it in at the
// start of a session, and the writer's view of it.
struct Session {
    FrameSettings Settings;
    VtermScreen Terminal;
    TerminalFrame Frame;
    std::string LastOutput;

    explicit Session(const FrameSettings& settings, int columns = Columns, int rows = Rows, bool autowrap = false)
        : Settings(settings), Terminal(columns, rows)
    {
        if (!autowrap) Terminal.Feed("\x1b[?7l");
    }

    // Renders and feeds the output; returns its length.
    size_t Render(const Cells& cells, int cursorColumn = 1, int cursorRow = 1, bool cursorVisible = false)
    {
        LastOutput.clear();
        RenderFrame(Settings, Frame, cells.data(), cursorColumn, cursorRow, cursorVisible, LastOutput);
        Terminal.Feed(LastOutput);
        return LastOutput.size();
    }
};

// Every screen cell as the terminal shows it, against what its bytes ask for;
// and the cells around a centred screen must be left blank.
void ExpectTerminalShows(const Session& session, const Cells& cells, const std::string& where)
{
    const FrameSettings& settings = session.Settings;
    int failures = 0;
    for (int row = 1; row <= Rows && failures < 5; ++row) {
        for (int column = 1; column <= Columns && failures < 5; ++column) {
            size_t offset = size_t((row - 1) * Columns + column - 1) * 2;
            ExpectedCell expected = Expect(settings, cells[offset], cells[offset + 1]);
            VtermCell shown = session.Terminal.CellAt(settings.OriginColumn + column - 1, settings.OriginRow + row - 1);
            bool same = shown.Glyph == expected.Glyph && shown.Background == expected.Background &&
                        shown.Blink == expected.Blink && shown.Underline == expected.Underline &&
                        shown.Reverse == expected.Reverse;
            if (expected.Ink) same = same && shown.Foreground == expected.Foreground && shown.Bold == expected.Bold;
            if (!same) {
                ++failures;
                ADD_FAILURE() << where << ": cell " << column << "," << row << " code " << int(cells[offset])
                              << " attr " << int(cells[offset + 1]) << " shows U+" << std::hex
                              << uint32_t(shown.Glyph) << std::dec << " fg " << shown.Foreground << " bg "
                              << shown.Background << " bold " << shown.Bold << " blink " << shown.Blink
                              << " underline " << shown.Underline << " reverse " << shown.Reverse;
            }
        }
    }
    for (int row = 1; row <= session.Terminal.Rows(); ++row) {
        for (int column = 1; column <= session.Terminal.Columns(); ++column) {
            bool inside = column >= settings.OriginColumn && column < settings.OriginColumn + Columns &&
                          row >= settings.OriginRow && row < settings.OriginRow + Rows;
            if (!inside && session.Terminal.CellAt(column, row).Glyph != U' ') {
                ADD_FAILURE() << where << ": wrote outside the screen at " << column << "," << row;
                return;
            }
        }
    }
}

void ExpectCursor(const Session& session, int column, int row, bool visible, const std::string& where)
{
    EXPECT_EQ(session.Terminal.CursorVisible(), visible) << where;
    if (!visible) return;
    EXPECT_EQ(session.Terminal.CursorColumn(), session.Settings.OriginColumn + column - 1) << where;
    EXPECT_EQ(session.Terminal.CursorRow(), session.Settings.OriginRow + row - 1) << where;
}

// Screens with the shape of real ones: runs of a few attributes, many blanks,
// and now and then any byte at all.
struct RandomScreens {
    std::mt19937 Random;
    uint8_t Palette[6];

    explicit RandomScreens(unsigned seed) : Random(seed)
    {
        for (uint8_t& attr : Palette) attr = uint8_t(Random());
    }
    int Below(int count) { return int(Random() % unsigned(count)); }
    uint8_t Code()
    {
        int roll = Below(100);
        if (roll < 35) return 0x20;
        if (roll < 40) return 0x00;
        if (roll < 45) return 0xFF;
        if (roll < 75) return uint8_t('a' + Below(26));
        return uint8_t(Below(256));
    }
    uint8_t Attr() { return Below(100) < 80 ? Palette[Below(6)] : uint8_t(Below(256)); }
    Cells Screen()
    {
        Cells cells(CellCount * 2);
        for (int index = 0; index < CellCount; ++index) {
            cells[size_t(index) * 2] = Code();
            cells[size_t(index) * 2 + 1] = Attr();
        }
        return cells;
    }
    // A few scattered cells, a run along a row, only attributes, or enough
    // scattered cells to go past what the writer searches for a short order.
    void Change(Cells& cells)
    {
        int kind = Below(5);
        int count = kind == 4 ? 100 + Below(200) : 1 + Below(kind == 0 ? 3 : 60);
        int index = Below(CellCount);
        for (int step = 0; step < count; ++step) {
            if (kind != 1) index = Below(CellCount);
            else index = (index + 1) % CellCount;
            if (kind != 2) cells[size_t(index) * 2] = Code();
            cells[size_t(index) * 2 + 1] = Attr();
        }
    }
};

struct OracleCase {
    const char* Name;
    FrameSettings Settings;
    int TerminalColumns = Columns;
    int TerminalRows = Rows;
    bool Autowrap = false;
};

FrameSettings MakeSettings(bool utf8, int colourCount, bool monochrome, int originColumn = 1, int originRow = 1,
                           bool backgroundErase = true)
{
    FrameSettings settings;
    settings.Utf8 = utf8;
    settings.ColourCount = colourCount;
    settings.Monochrome = monochrome;
    settings.OriginColumn = originColumn;
    settings.OriginRow = originRow;
    settings.CursorShapeKnown = true;
    settings.BackgroundErase = backgroundErase;
    return settings;
}

TEST(FrameWriterTest, RandomFramesAndChangesShowExactlyOnTheTerminal)
{
    const OracleCase cases[] = {
        {"256 colours", MakeSettings(true, 256, false)},
        {"16 colours centred", MakeSettings(true, 16, false, 11, 4), 101, 31},
        {"8 colours", MakeSettings(true, 8, false)},
        {"monochrome centred", MakeSettings(true, 2, true, 3, 2), 84, 27},
        {"ASCII", MakeSettings(false, 256, false)},
        {"ASCII monochrome", MakeSettings(false, 0, true)},
        {"no background erase", MakeSettings(true, 256, false, 1, 1, false)},
        {"autowrap left on", MakeSettings(true, 256, false), Columns, Rows, true},
    };
    for (const OracleCase& oracle : cases) {
        for (unsigned seed = 1; seed <= 6; ++seed) {
            RandomScreens random(seed * 7919u);
            Session session(oracle.Settings, oracle.TerminalColumns, oracle.TerminalRows, oracle.Autowrap);
            Cells cells = random.Screen();
            for (int step = 0; step < 40; ++step) {
                std::string where = std::string(oracle.Name) + " seed " + std::to_string(seed) + " step " +
                                    std::to_string(step);
                if (step > 0) random.Change(cells);
                bool visible = random.Below(3) > 0;
                int column = 1 + random.Below(Columns);
                int row = 1 + random.Below(Rows);
                session.Render(cells, column, row, visible);
                ExpectTerminalShows(session, cells, where);
                ExpectCursor(session, column, row, visible, where);
                if (visible) {
                    EXPECT_EQ(session.Terminal.CursorShape(), 2) << where << ": underline cursor";
                }
                ASSERT_EQ(session.Render(cells, column, row, visible), 0u) << where << ": unchanged frame";
                if (::testing::Test::HasFailure()) return;
            }
        }
    }
}

TEST(FrameWriterTest, InvalidatedFrameRepaintsOverWhateverTheTerminalShows)
{
    for (bool backgroundErase : {true, false}) {
        Session session(MakeSettings(true, 256, false, 1, 1, backgroundErase));
        RandomScreens random(99);
        Cells cells = random.Screen();
        session.Render(cells, 5, 5, true);
        session.Terminal.Feed("\x1b[1;5;7;4;31;46m\x1b[3;3Hgarbage\x1b[20;70Hmore\x1b[?25l\x1b[m\x1b[12;1H stray");
        InvalidateFrame(session.Frame);
        session.Render(cells, 7, 9, true);
        ExpectTerminalShows(session, cells, backgroundErase ? "with erase" : "without erase");
        ExpectCursor(session, 7, 9, true, "after repaint");
        EXPECT_EQ(session.Render(cells, 7, 9, true), 0u);
    }
}

TEST(FrameWriterTest, ChangesThatCannotBeSeenCostNothing)
{
    struct Case {
        const char* Name;
        FrameSettings Settings;
        uint8_t Code, Attr, NewCode, NewAttr;
    };
    const Case cases[] = {
        {"blank in another foreground", MakeSettings(true, 256, false), 0x20, 0x1F, 0x20, 0x12},
        {"code 0, 0x20 and 0xFF are one blank", MakeSettings(true, 256, false), 0x00, 0x07, 0xFF, 0x0E},
        {"opposite corners are one '/' in ASCII", MakeSettings(false, 256, false), 0xC9, 0x07, 0xBC, 0x07},
        {"monochrome colours look alike", MakeSettings(true, 2, true), 'a', 0x02, 'a', 0x14},
        {"monochrome black on black is blank", MakeSettings(true, 2, true), 'a', 0x00, 0x20, 0x07},
        {"monochrome bold does not show on a blank", MakeSettings(true, 2, true), 0x20, 0x0F, 0x20, 0x07},
    };
    for (const Case& c : cases) {
        Session session(c.Settings);
        Cells cells = FilledCells('.', 0x07);
        SetCell(cells, 40, 12, c.Code, c.Attr);
        session.Render(cells);
        SetCell(cells, 40, 12, c.NewCode, c.NewAttr);
        EXPECT_EQ(session.Render(cells), 0u) << c.Name << ": " << session.LastOutput;
        ExpectTerminalShows(session, cells, c.Name);
    }
}

// What the host asks before it wakes for a frame: any byte unlike those the
// last render was given counts, even one that looks the same, and a cell
// changed and changed back counts again once the change went out.
TEST(FrameWriterTest, CellsDifferFromWhatTheLastRenderWasGiven)
{
    Session session(MakeSettings(true, 256, false));
    const Cells first = FilledCells('.', 0x07);
    EXPECT_TRUE(CellsDifferFromGiven(session.Frame, first.data())) << "nothing rendered yet";
    session.Render(first);
    EXPECT_FALSE(CellsDifferFromGiven(session.Frame, first.data()));

    struct Case {
        const char* What;
        int Column, Row;
        uint8_t Code, Attr;
    };
    const Case cases[] = {
        {"a character in the last cell", 80, 25, 'x', 0x07},
        {"an attribute in the first", 1, 1, '.', 0x1F},
        {"a blank's unseen foreground", 40, 12, ' ', 0x02},
    };
    for (const Case& c : cases) {
        Cells changed = first;
        SetCell(changed, c.Column, c.Row, c.Code, c.Attr);
        EXPECT_TRUE(CellsDifferFromGiven(session.Frame, changed.data())) << c.What;
        session.Render(changed);
        EXPECT_FALSE(CellsDifferFromGiven(session.Frame, changed.data())) << c.What;
        EXPECT_TRUE(CellsDifferFromGiven(session.Frame, first.data())) << c.What << ", changed back";
        session.Render(first);
        ExpectTerminalShows(session, first, c.What);
    }
    InvalidateFrame(session.Frame);
    EXPECT_TRUE(CellsDifferFromGiven(session.Frame, first.data())) << "the terminal's contents are unknown";
}

// The game's own traffic: one cell changes somewhere, far from the cursor.
TEST(FrameWriterTest, OneChangedCellCostsAFewBytes)
{
    struct Case {
        const char* Name;
        int Column, Row;
        uint8_t Code, Attr;
        size_t MostBytes;
    };
    const Case cases[] = {
        {"same colour far away", 57, 18, 'x', 0x0F, 9},
        {"same colour on the row below", 31, 13, 'x', 0x0F, 7},
        {"a blank on another background", 57, 18, 0x20, 0x1E, 14},
        {"new foreground", 57, 18, 'x', 0x0B, 14},
        {"new foreground and background, two-byte glyph", 57, 18, 0xEA, 0x3E, 18},
        {"right after the last write", 41, 12, 'o', 0x0F, 1},
    };
    for (const Case& c : cases) {
        Session session(MakeSettings(true, 256, false));
        Cells cells = FilledCells(0x20, 0x0F);
        SetCell(cells, 40, 12, 'x', 0x0F);
        session.Render(cells);
        session.Render(cells);
        SetCell(cells, 40, 12, 'o', 0x0F);
        session.Render(cells);
        SetCell(cells, c.Column, c.Row, c.Code, c.Attr);
        EXPECT_LE(session.Render(cells), c.MostBytes) << c.Name << ": " << session.LastOutput;
        ExpectTerminalShows(session, cells, c.Name);
    }
}

TEST(FrameWriterTest, SgrSendsOnlyWhatChanges)
{
    struct Case {
        const char* Name;
        FrameSettings Settings;
        uint8_t Attr;
        const char* Sgr;
    };
    const Case cases[] = {
        {"bright foreground", MakeSettings(true, 256, false), 0x09, "\x1b[94m"},
        {"foreground", MakeSettings(true, 256, false), 0x04, "\x1b[31m"},
        {"background", MakeSettings(true, 256, false), 0x17, "\x1b[44m"},
        {"both at once", MakeSettings(true, 256, false), 0x6E, "\x1b[93;43m"},
        {"blink", MakeSettings(true, 256, false), 0x87, "\x1b[5m"},
        {"bold for bright on 8 colours", MakeSettings(true, 8, false), 0x0F, "\x1b[1m"},
        {"monochrome underline", MakeSettings(true, 2, true), 0x01, "\x1b[4m"},
        {"monochrome reverse", MakeSettings(true, 2, true), 0x70, "\x1b[7m"},
    };
    for (const Case& c : cases) {
        Session session(c.Settings);
        Cells cells = FilledCells('.', 0x07);
        session.Render(cells);
        SetCell(cells, 10, 10, 'a', c.Attr);
        session.Render(cells);
        std::string sgr = session.LastOutput.substr(0, session.LastOutput.rfind('a'));
        sgr = sgr.substr(sgr.rfind("\x1b["));
        EXPECT_EQ(sgr, c.Sgr) << c.Name << ": " << session.LastOutput;
        EXPECT_EQ(session.LastOutput.find("\x1b[", session.LastOutput.find(c.Sgr) + 1), std::string::npos)
            << c.Name << ": one SGR only: " << session.LastOutput;
        ExpectTerminalShows(session, cells, c.Name);
    }
}

// The SGR parameters of every sequence in bytes.
std::vector<int> SgrParameters(const std::string& bytes)
{
    std::vector<int> parameters;
    for (size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 1)) {
        size_t end = bytes.find_first_not_of("0123456789;", at + 2);
        if (end == std::string::npos || bytes[end] != 'm') continue;
        std::string list = bytes.substr(at + 2, end - at - 2) + ';';
        for (size_t start = 0, stop; (stop = list.find(';', start)) != std::string::npos; start = stop + 1)
            parameters.push_back(stop == start ? 0 : std::stoi(list.substr(start, stop - start)));
    }
    return parameters;
}

TEST(FrameWriterTest, MonochromeSendsNoColours)
{
    Session session(MakeSettings(true, 2, true));
    RandomScreens random(5);
    Cells cells = random.Screen();
    std::string all;
    for (int step = 0; step < 20; ++step) {
        session.Render(cells);
        all += session.LastOutput;
        random.Change(cells);
    }
    const std::vector<int> attributesOnly = {0, 1, 22, 4, 24, 5, 25, 7, 27};
    std::vector<int> parameters = SgrParameters(all);
    EXPECT_GT(parameters.size(), 20u);
    for (int parameter : parameters) {
        EXPECT_NE(std::find(attributesOnly.begin(), attributesOnly.end(), parameter), attributesOnly.end())
            << "SGR " << parameter;
    }
}

TEST(FrameWriterTest, CursorIsHiddenShownAndShapedOnce)
{
    Session session(MakeSettings(true, 256, false));
    Cells cells = FilledCells(0x20, 0x07);
    session.Render(cells, 10, 5, false);
    EXPECT_NE(session.LastOutput.find("\x1b[?25l"), std::string::npos);
    EXPECT_FALSE(session.Terminal.CursorVisible());

    session.Render(cells, 10, 5, true);
    EXPECT_NE(session.LastOutput.find("\x1b[3 q"), std::string::npos) << "blinking underline";
    ExpectCursor(session, 10, 5, true, "shown");
    EXPECT_EQ(session.Terminal.CursorShape(), 2);
    EXPECT_TRUE(session.Terminal.CursorBlinking());

    session.Render(cells, 11, 5, true);
    EXPECT_LE(session.LastOutput.size(), 3u) << "a step right is one short move: " << session.LastOutput;
    ExpectCursor(session, 11, 5, true, "moved");
    session.Render(cells, 11, 5, false);
    EXPECT_EQ(session.LastOutput, "\x1b[?25l");
    session.Render(cells, 20, 20, false);
    EXPECT_EQ(session.LastOutput, "") << "a hidden cursor need not move";
    session.Render(cells, 20, 20, true);
    EXPECT_EQ(session.LastOutput.find("\x1b[3 q"), std::string::npos) << "shape already set";
    ExpectCursor(session, 20, 20, true, "shown again");

    FrameSettings noShape = session.Settings;
    noShape.CursorShapeKnown = false;
    std::string out;
    TerminalFrame frame;
    RenderFrame(noShape, frame, cells.data(), 1, 1, true, out);
    EXPECT_EQ(out.find(" q"), std::string::npos) << "no shape where the terminal cannot take it";
}

TEST(FrameWriterTest, RenderAppendsToWhatIsAlreadyThere)
{
    FrameSettings settings = MakeSettings(true, 256, false);
    TerminalFrame frame;
    Cells cells = FilledCells('a', 0x07);
    std::string out = "prefix";
    RenderFrame(settings, frame, cells.data(), 1, 1, false, out);
    EXPECT_EQ(out.rfind("prefix", 0), 0u);
    EXPECT_GT(out.size(), 2000u + 6u) << "every cell painted";
}

// Reverse index at the terminal's top row would scroll the whole screen
// down; every one the writer sends must find the cursor below it.
TEST(FrameWriterTest, ReverseIndexNeverFromTheTopRow)
{
    const OracleCase cases[] = {
        {"256 colours", MakeSettings(true, 256, false)},
        {"16 colours centred", MakeSettings(true, 16, false, 11, 4), 101, 31},
        {"monochrome", MakeSettings(true, 2, true)},
        {"ASCII", MakeSettings(false, 256, false)},
    };
    int reverseIndexes = 0;
    for (const OracleCase& oracle : cases) {
        RandomScreens random(17);
        Session session(oracle.Settings, oracle.TerminalColumns, oracle.TerminalRows);
        Cells cells = random.Screen();
        for (int step = 0; step < 120; ++step) {
            std::string where = std::string(oracle.Name) + " step " + std::to_string(step);
            if (step > 0) random.Change(cells);
            int column = 1 + random.Below(Columns);
            int row = 1 + random.Below(Rows);
            bool visible = random.Below(2) > 0;
            std::string out;
            RenderFrame(session.Settings, session.Frame, cells.data(), column, row, visible, out);
            size_t fed = 0;
            for (size_t at = out.find("\x1bM"); at != std::string::npos; at = out.find("\x1bM", at + 2)) {
                session.Terminal.Feed(std::string_view(out).substr(fed, at - fed));
                fed = at;
                ++reverseIndexes;
                ASSERT_GT(session.Terminal.CursorRow(), 1) << where;
            }
            session.Terminal.Feed(std::string_view(out).substr(fed));
            ExpectTerminalShows(session, cells, where);
            ExpectCursor(session, column, row, visible, where);
            if (::testing::Test::HasFailure()) return;
        }
    }
    EXPECT_GT(reverseIndexes, 100) << "the frames must move up a row now and then";
}

// A bug moving one cell leaves a blank and shows its glyph next to it. After
// writing one cell the cursor stands right of it, so the other cell is at
// most a line feed, a reverse index or a backspace or two away, whichever
// of the two is written first. The jump there is at most a full position,
// 8 bytes for a two-digit row and column.
TEST(FrameWriterTest, ABugsMoveCostsAJumpAndItsTwoCells)
{
    struct Case {
        const char* Name;
        int ColumnStep, RowStep;
        size_t MostBetween;
    };
    const Case cases[] = {
        {"right", 1, 0, 0},
        {"left: glyph, then the blank", -1, 0, 0},
        {"down right: LF", 1, 1, 1},
        {"up left: glyph, then LF", -1, -1, 1},
        {"up right: ESC M", 1, -1, 2},
        {"down left: glyph, then ESC M", -1, 1, 2},
        {"down: LF BS", 0, 1, 2},
        {"up: glyph, then LF BS", 0, -1, 2},
    };
    constexpr uint8_t BugAttr = 0x0E;
    for (const Case& c : cases) {
        Session session(MakeSettings(true, 256, false));
        Cells cells = FilledCells(0x20, 0x07);
        SetCell(cells, 40, 12, 0xEA, BugAttr);
        session.Render(cells);
        // The pen is the bug's and the cursor far away when it moves.
        SetCell(cells, 70, 3, 'x', BugAttr);
        session.Render(cells);
        SetCell(cells, 40, 12, 0x20, BugAttr);
        SetCell(cells, 40 + c.ColumnStep, 12 + c.RowStep, 0xEA, BugAttr);
        size_t glyphBytes = 1 + GlyphUtf8(0xEA).size();
        EXPECT_LE(session.Render(cells), 8 + glyphBytes + c.MostBetween) << c.Name << ": " << session.LastOutput;
        ExpectTerminalShows(session, cells, c.Name);
    }
}

// Two cells change, one in the colour the pen has already: writing that one
// first saves a colour change, even when the other is nearer.
TEST(FrameWriterTest, PenChangesCountInTheOrder)
{
    for (bool nearerNeedsThePen : {false, true}) {
        Session session(MakeSettings(true, 256, false));
        Cells cells = FilledCells(0x20, 0x07);
        session.Render(cells);
        SetCell(cells, 60, 20, 'o', 0x0E);
        session.Render(cells);
        // The cursor now stands at (61, 20), the pen is yellow.
        int nearColumn = 50, farColumn = 20;
        uint8_t nearAttr = nearerNeedsThePen ? 0x0B : 0x0E;
        uint8_t farAttr = nearerNeedsThePen ? 0x0E : 0x0B;
        SetCell(cells, nearColumn, 18, 'x', nearAttr);
        SetCell(cells, farColumn, 6, 'x', farAttr);
        session.Render(cells);
        EXPECT_EQ(SgrParameters(session.LastOutput).size(), 1u)
            << "one colour change: " << session.LastOutput;
        ExpectTerminalShows(session, cells, nearerNeedsThePen ? "nearer needs the pen" : "nearer has it");
    }
}

}  // namespace
