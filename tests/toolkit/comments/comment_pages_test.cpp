/*
 * Drives the comment pages with scripted keys and checks what they draw, store and leave behind.
 * Each string given to RunComments is one stage; its callback runs when the keys of that stage are
 * used up and the editor waits for more, so checks there see the page in the middle of an edit,
 * and checks after the call see the result. HeadlessReturned means the editor was left,
 * HeadlessStopped that it was still waiting when the keys ended. Many tests raise a flag in the
 * callback and check it afterwards, since checks in a callback that never ran would pass
 * unnoticed.
 */
#include <algorithm>

#include "console/heap.h"
#include "tests/toolkit/comments/message_watch.h"
#include "tests/toolkit/comments/comments_fixture.h"
#include "toolkit/comments/search_highlight.h"

namespace {

// The small differences between the two page 1 texts, in blanks, capitals and a hyphen, count: the
// pages are compared cell by cell, so evening them out would fail the tests.
const std::string KeyHelpOnEntry = "Esc=Exit  PgDn=more comments  AltP=print  AltY= delete line  AltN= insert line";
const std::string KeyHelpBackToFirst = "Esc=Exit  PgDn=more comments  AltP=Print  AltY=delete line  Alt-N= insert line";
const std::string KeyHelpOnSecond = "Esc=Exit   Alt-P=print      AltY=delete line  AltN= insert line";

TEST(CommentKeyHelp, HasTheLengthsOfTheThreeVariants)
{
    // With 78 characters, the help text leaves columns 79 and 80 of row 2 free, where the end of a
    // wrapped header can still show.
    EXPECT_EQ(KeyHelpOnEntry.size(), 78u);
    EXPECT_EQ(KeyHelpBackToFirst.size(), 78u);
    EXPECT_EQ(KeyHelpOnSecond.size(), 63u);
}

struct PageCase {
    const char* Name;
    std::string Keys;
    int Page;
    const std::string* KeyHelp;
    int CursorRow;
};

const PageCase PageCases[] = {
    {"OnEntry", "", 1, &KeyHelpOnEntry, 4},
    {"PgDnGoesToPageTwoAtLineOne", Repeat(KeyDown, 2) + KeyPgDn, 2, &KeyHelpOnSecond, 4},
    {"PgUpGoesBackToLineOne", KeyPgDn + KeyDown + KeyPgUp, 1, &KeyHelpBackToFirst, 4},
    {"EscGoesBackToLineOne", KeyPgDn + KeyDown + KeyEscape, 1, &KeyHelpBackToFirst, 4},
    {"PgDnOnPageTwoKeepsPageAndLine", KeyPgDn + Repeat(KeyDown, 2) + KeyPgDn, 2, &KeyHelpOnSecond, 6},
    {"BackAndForthAgain", KeyPgDn + KeyPgUp + KeyDown + KeyPgDn, 2, &KeyHelpOnSecond, 4},
};

void PrintTo(const PageCase& c, std::ostream* out) { *out << c.Name; }

class CommentPaging : public CommentsTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(CommentPaging, DrawsTheWholePageWithTheKeyHelpOfItsVariant)
{
    const PageCase& c = GetParam();
    FillScreenPattern();
    CurrentAttribute = 0x4B;
    bool waited = false;
    const int outcome = RunComments({c.Keys}, [&](size_t) {
        waited = true;
        EXPECT_EQ(CellsDifference(ExpectedPage(Block, c.Page, *c.KeyHelp)), "");
        EXPECT_EQ(Console.CursorX, 1);
        EXPECT_EQ(Console.CursorY, c.CursorRow);
        EXPECT_TRUE(HeadlessHost.CursorVisible);
        EXPECT_EQ(CurrentAttribute, PageColours) << "the line is edited in the page colours";
    });
    EXPECT_EQ(outcome, HeadlessStopped);
    EXPECT_TRUE(waited);
}

INSTANTIATE_TEST_SUITE_P(Variants, CommentPaging, ::testing::ValuesIn(PageCases),
                         [](const auto& info) { return std::string(info.param.Name); });

struct EdgeCase {
    const char* Name;
    std::string Keys;
    int Line;  // the line that is edited next, on page 1
};

const EdgeCase EdgeCases[] = {
    {"UpOnLineOne", KeyUp, 1},
    {"UpAfterDown", Repeat(KeyDown, 3) + KeyUp, 3},
    {"DownStopsAtLine21", Repeat(KeyDown, 25), 21},
    {"EnterStopsAtLine21", Repeat(KeyEnter, 25), 21},
    {"UpFromLine21", Repeat(KeyDown, 20) + KeyUp, 20},
};

void PrintTo(const EdgeCase& c, std::ostream* out) { *out << c.Name; }

class CommentLineMoves : public CommentsTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(CommentLineMoves, StopAtTheFirstAndLastLineAndEditTheLineThere)
{
    const EdgeCase& c = GetParam();
    // The Z overwrites the first character of whichever line is being edited, and F8 leaves the
    // pages, so the stored block tells where the keys led.
    const int outcome = RunComments({c.Keys + "Z" + KeyF8});
    EXPECT_EQ(outcome, HeadlessReturned);
    for (int page = 1; page <= 2; ++page) {
        for (int line = 1; line <= CommentLinesPerPage; ++line) {
            std::string expected = SampleLine(page, line);
            if (page == 1 && line == c.Line) expected[0] = 'Z';
            EXPECT_EQ(LineOf(page, line), expected) << page << "/" << line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Edges, CommentLineMoves, ::testing::ValuesIn(EdgeCases),
                         [](const auto& info) { return std::string(info.param.Name); });

struct ExitCase {
    const char* Name;
    bool OnPageTwo;   // the key is pressed on line 3 of this page, in column 3
    std::string Key;
    // When set, the three numbers below are zero and unused, as the callback must not run.
    bool Leaves;
    int Page;         // where the next line edit starts
    int Line;
    int Column;
};

// Every key is pressed in column 3, so column 1 shows that a new line edit began, even after End.
// Only F6 answered with n keeps column 3: the same edit goes on.
const ExitCase ExitCases[] = {
    {"Up", false, KeyUp, false, 1, 2, 1},
    {"Down", false, KeyDown, false, 1, 4, 1},
    {"Enter", false, KeyEnter, false, 1, 4, 1},
    {"PgUpOnPageOne", false, KeyPgUp, true, 0, 0, 0},
    {"EscOnPageOne", false, KeyEscape, true, 0, 0, 0},
    {"PgUpOnPageTwo", true, KeyPgUp, false, 1, 1, 1},
    {"EscOnPageTwo", true, KeyEscape, false, 1, 1, 1},
    {"PgDnOnPageOne", false, KeyPgDn, false, 2, 1, 1},
    {"PgDnOnPageTwo", true, KeyPgDn, false, 2, 3, 1},
    {"F8OnPageOne", false, KeyF8, true, 0, 0, 0},
    {"F8OnPageTwo", true, KeyF8, true, 0, 0, 0},
    {"Home", false, KeyHome, false, 1, 3, 1},
    {"End", true, KeyEnd, false, 2, 3, 1},
    {"F10", false, KeyF10, false, 1, 3, 1},
    {"F6AnsweredYes", true, KeyF6 + "y", false, 2, 3, 1},
    {"F6AnsweredNoGoesOnInTheEdit", false, KeyF6 + "n", false, 1, 3, 3},
    {"AltYStaysOnTheLine", false, KeyAltY, false, 1, 3, 1},
    {"AltNStaysOnTheLine", true, KeyAltN, false, 2, 3, 1},
};

void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.Name; }

class CommentExitCode : public CommentsTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(CommentExitCode, LeavesTurnsOrMovesAsItsTableSays)
{
    const ExitCase& c = GetParam();
    const std::string prefix = (c.OnPageTwo ? KeyPgDn : "") + Repeat(KeyDown, 2) + Repeat(KeyRight, 2);
    bool waited = false;
    const int outcome = RunComments({prefix + c.Key}, [&](size_t) {
        waited = true;
        // The page number is the digit at the end of "Pg.1", which starts in column 75 of row 1.
        EXPECT_EQ(CharAt(78, 1), '0' + c.Page) << "page";
        EXPECT_EQ(Console.CursorY, c.Line + 3) << "line";
        EXPECT_EQ(Console.CursorX, c.Column);
    });
    EXPECT_EQ(outcome, c.Leaves ? HeadlessReturned : HeadlessStopped);
    EXPECT_EQ(waited, !c.Leaves);
}

INSTANTIATE_TEST_SUITE_P(Keys, CommentExitCode, ::testing::ValuesIn(ExitCases),
                         [](const auto& info) { return std::string(info.param.Name); });

struct LineCommandCase {
    int Page;
    int Line;
    bool Insert;
};

// Gives names such as InsertOnPage1Line5, used both in failure messages and as test names, which
// googletest limits to letters, digits and underscores.
std::string Describe(const LineCommandCase& c)
{
    return std::string(c.Insert ? "Insert" : "Delete") + "OnPage" + std::to_string(c.Page) + "Line" +
           std::to_string(c.Line);
}

void PrintTo(const LineCommandCase& c, std::ostream* out) { *out << Describe(c); }

class CommentLineCommand : public CommentsTest, public ::testing::WithParamInterface<LineCommandCase> {};

TEST_P(CommentLineCommand, MovesTheLinesOfItsOwnPageOnlyAndRedrawsFromTheLine)
{
    const LineCommandCase& c = GetParam();
    const std::string keys = (c.Page == 2 ? KeyPgDn : "") + Repeat(KeyDown, c.Line - 1) + (c.Insert ? KeyAltN : KeyAltY);
    bool waited = false;
    RunComments({keys}, [&](size_t) {
        waited = true;
        const int otherPage = 3 - c.Page;
        for (int line = 1; line <= CommentLinesPerPage; ++line) {
            std::string expected;
            if (line < c.Line) {
                expected = SampleLine(c.Page, line);
            } else if (c.Insert) {
                expected = line == c.Line ? "" : SampleLine(c.Page, line - 1);
            } else {
                expected = line < CommentLinesPerPage ? SampleLine(c.Page, line + 1) : "";
            }
            EXPECT_EQ(LineOf(c.Page, line), expected) << "line " << line;
            EXPECT_EQ(LineOf(otherPage, line), SampleLine(otherPage, line)) << "other page, line " << line;
        }
        const std::string& help = c.Page == 1 ? KeyHelpOnEntry : KeyHelpOnSecond;
        // The expected page is built from the block as it is now, so this checks the redraw, while
        // the loop above checks the lines themselves.
        EXPECT_EQ(CellsDifference(ExpectedPage(Block, c.Page, help)), "");
        EXPECT_EQ(Console.CursorX, 1);
        EXPECT_EQ(Console.CursorY, c.Line + 3) << "the same line number is edited next";
        EXPECT_TRUE(ChangesMade);
    });
    EXPECT_TRUE(waited);
}

std::vector<LineCommandCase> LineCommandCases()
{
    std::vector<LineCommandCase> cases;
    for (int page : {1, 2}) {
        for (int line : {1, 5, 21}) {
            for (bool insert : {false, true}) cases.push_back({page, line, insert});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Lines, CommentLineCommand, ::testing::ValuesIn(LineCommandCases()),
                         [](const auto& info) { return Describe(info.param); });

TEST_F(CommentsTest, HitsShowOnThePageAndComeBackOnlyWhenARedrawnLineIsLeft)
{
    HighlightMode = 2;
    AssignText(SearchTerm(SearchTermFirst), "line");
    SearchTermCount = SearchTermFirst;
    auto marked = [](int row) { return AttrAt(4, row) == HitColours && AttrAt(7, row) == HitColours; };
    auto plain = [](int row) { return AttrAt(3, row) == PageColours && AttrAt(8, row) == PageColours; };
    // Stage 0 stands on line 5 of the page as drawn; stage 1 after Alt-Y has
    // redrawn lines 5 to 21 there; stage 2 after Down has left line 5. The
    // line being edited is always written plain by its edit.
    const int firstPlainRow[] = {25, 8, 9};
    const int editedRow[] = {8, 8, 9};
    bool waited = false;
    RunComments({Repeat(KeyDown, 4), KeyAltY, KeyDown}, [&](size_t stage) {
        waited = true;
        for (int row = 4; row <= 24; ++row) {
            SCOPED_TRACE("stage " + std::to_string(stage) + ", row " + std::to_string(row));
            EXPECT_TRUE(plain(row));
            EXPECT_EQ(marked(row), row < firstPlainRow[stage] && row != editedRow[stage]);
        }
    });
    EXPECT_TRUE(waited);
}

TEST_F(CommentsTest, DownOrEnterOnLine21RedrawsNothing)
{
    HighlightMode = 2;
    AssignText(SearchTerm(SearchTermFirst), "line");
    SearchTermCount = SearchTermFirst;
    bool checked = false;
    RunComments({Repeat(KeyDown, 20), KeyDown, KeyEnter}, [&](size_t stage) {
        // Once line 21 is being edited the scheme changes: a redraw of the
        // line would now show in other colours than the page's.
        if (stage == 0) {
            SchemeForeground = 12;
            SchemeBackground = 4;
            return;
        }
        checked = true;
        SCOPED_TRACE(stage == 1 ? "Down" : "Enter");
        EXPECT_EQ(Console.CursorY, 24) << "line 21 is edited again";
        EXPECT_EQ(CurrentAttribute, PageColours);
        // Ten columns cover the whole sample text. If the line had been left and drawn again, its
        // hits in columns 4 to 7 would show.
        for (int column = 1; column <= 10; ++column) EXPECT_EQ(AttrAt(column, 24), PageColours) << column;
        EXPECT_EQ(AttrAt(4, 23), HitColours) << "the line above keeps its hits";
    });
    EXPECT_TRUE(checked);
}

struct LeaveCase {
    const char* Name;
    std::string Keys;
};

// Each string ends with the key that leaves from where the edit stands. On page 2 the first Esc
// only goes back to page 1, so two are needed there.
const LeaveCase LeaveCases[] = {
    {"F8OnPageOne", "abc" + KeyDown + KeyAltN + "x" + KeyF8},
    {"EscOnPageOne", KeyAltY + KeyEscape},
    {"PgUpOnPageOne", KeyDown + "q" + KeyPgUp},
    {"F8OnPageTwo", KeyPgDn + "zz" + KeyAltY + KeyF8},
    {"EscTwiceFromPageTwo", KeyPgDn + KeyEscape + KeyEscape},
};

void PrintTo(const LeaveCase& c, std::ostream* out) { *out << c.Name; }

class CommentLeaving : public CommentsTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(CommentLeaving, PutsBackEveryCellAndShowsTheCursorWhereItWas)
{
    FillScreenPattern();
    MoveCursor(33, 12);
    // Hidden on purpose: the pages must come back with the cursor shown, not with the state they
    // found.
    SetCursorVisible(false);
    CurrentAttribute = 0x4B;
    const ScreenState before = CaptureScreenState();
    const size_t heapBefore = HeapFree();
    bool waited = false;

    // The added Enter must stay unread. It is the one key left in the queue at the end, which
    // shows that the editor stops reading as soon as it is left.
    const int outcome = RunComments({GetParam().Keys + KeyEnter}, [&](size_t) { waited = true; });
    ASSERT_EQ(outcome, HeadlessReturned);
    EXPECT_FALSE(waited) << "left without waiting for more keys";

    ScreenState wanted = before;
    wanted.Attribute = CurrentAttribute;  // the colours on return are not promised
    EXPECT_EQ(ScreenStateDifference(wanted, CaptureScreenState()), "");
    EXPECT_TRUE(HeadlessHost.CursorVisible);
    EXPECT_EQ(HeapFree(), heapBefore);
    EXPECT_EQ(HeadlessHost.Keys.size(), 1u) << "the Enter after the leaving key is not read";
}

INSTANTIATE_TEST_SUITE_P(Ways, CommentLeaving, ::testing::ValuesIn(LeaveCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(CommentsTest, KeepsTheScreenCopyOnTheHeapWhileOpen)
{
    const size_t heapBefore = HeapFree();
    RunComments({""}, [&](size_t) { EXPECT_EQ(HeapFree(), heapBefore - ScreenBytes); });
}

// The position is window-relative on entry and applied in the whole screen;
// the narrower window is not set again.
TEST_F(CommentsTest, LeavesTheWindowTheWholeScreen)
{
    FillScreenPattern();
    SetWindow(11, 6, 60, 20);
    // In this window column 5, row 3 is screen column 15, row 8. The editor restores the same pair
    // after the window has become the whole screen, so the cursor ends up at screen column 5, row
    // 3.
    MoveCursor(5, 3);
    const ScreenState before = CaptureScreenState();
    EXPECT_EQ(RunComments({KeyF8}), HeadlessReturned);
    const WindowCorners window = CurrentWindow();
    EXPECT_EQ(window.Left, 1);
    EXPECT_EQ(window.Top, 1);
    EXPECT_EQ(window.Right, 80);
    EXPECT_EQ(window.Bottom, 25);
    EXPECT_EQ(Console.CursorX, 5);
    EXPECT_EQ(Console.CursorY, 3);
    EXPECT_TRUE(std::equal(before.Cells.begin(), before.Cells.end(), ScreenCells));
}

class CommentStoring : public CommentsTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(CommentStoring, StoresEachLineAsItsEditEndsAndKeepsEveryEditOnLeaving)
{
    const std::string leave = GetParam();
    std::vector<std::string> stages = {"abc" + KeyDown, "Z" + KeyPgDn, "W" + KeyDown + KeyIns + "V" + leave};
    const int outcome = RunComments(stages, [&](size_t stage) {
        if (stage == 0) {
            EXPECT_EQ(LineOf(1, 1), "abcline 01") << "stored while line 2 is edited";
            EXPECT_EQ(LineOf(1, 2), SampleLine(1, 2));
        }
        if (stage == 1) {
            EXPECT_EQ(LineOf(1, 2), "Z1 line 02");
        }
    });
    EXPECT_EQ(outcome, HeadlessReturned);
    EXPECT_EQ(LineOf(1, 1), "abcline 01");
    EXPECT_EQ(LineOf(1, 2), "Z1 line 02");
    EXPECT_EQ(LineOf(2, 1), "W2 line 01");
    EXPECT_EQ(LineOf(2, 2), "Vp2 line 02") << "Ins holds from one line edit to the next";
    EXPECT_TRUE(CommentInsertMode) << "and outlives the editor";
    EXPECT_EQ(LineOf(2, 3), SampleLine(2, 3));
}

// Key strings cannot serve as test names, so the name comes from the index. A third value would
// also be called EscTwice, and googletest refuses duplicate names.
INSTANTIATE_TEST_SUITE_P(Leaving, CommentStoring, ::testing::Values(KeyF8, KeyEscape + KeyEscape),
                         [](const auto& info) { return info.index == 0 ? "F8" : "EscTwice"; });

TEST_F(CommentsTest, ALineNeverGrowsPastEightyCharacters)
{
    // The two word moves go to column 9, the start of "01". From there 72 of the 85 characters fit
    // up to column 80, and the other 13 are dropped.
    RunComments({KeyCtrlRight + KeyCtrlRight + Repeat("y", 85) + KeyF8});
    EXPECT_EQ(LineOf(1, 1), "p1 line " + std::string(72, 'y'));
}

// A line whose length byte says more than its 80 characters: the program
// must never read past them, on any path that shows or edits the line.
struct DamagedCase {
    const char* Name;
    int Page;
    int Line;
    std::string Keys;   // typed before the check, on the page of the line
    bool Highlight;
    int ShownLine;      // where the line's 80 characters show then
};

const DamagedCase DamagedCases[] = {
    {"DrawnOnPageOne", 1, 21, "", false, 21},
    {"DrawnAsTheBlocksLastSlot", 2, 21, KeyPgDn, false, 21},
    {"HighlightedAsTheBlocksLastSlot", 2, 21, KeyPgDn, true, 21},
    {"RedrawnAfterTheLineAboveIsDeleted", 1, 21, Repeat(KeyDown, 19) + KeyAltY, false, 20},
    {"LeftWithHighlighting", 1, 21, Repeat(KeyDown, 20) + KeyUp, true, 21},
    {"Edited", 1, 1, "", false, 1},
};

void PrintTo(const DamagedCase& c, std::ostream* out) { *out << c.Name; }

class DamagedCommentLine : public CommentsTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedCommentLine, IsTakenAsItsEightyCharacters)
{
    const DamagedCase& c = GetParam();
    const std::string full(CommentLineLength, 'a');
    CommentLine& damaged = CommentLineAt(Block, c.Page, c.Line);
    AssignText(damaged, full);
    damaged.Length = 200;
    HighlightMode = c.Highlight ? 2 : 0;
    // This term occurs neither in the sample lines nor in the row of a's, so with highlighting on
    // the lines are searched but the expected page has no hits.
    AssignText(SearchTerm(SearchTermFirst), "zz");
    SearchTermCount = SearchTermFirst;

    CommentBlock expected{};
    FillSampleBlock(expected);
    AssignText(CommentLineAt(expected, c.Page, c.ShownLine), full);
    if (c.ShownLine != c.Line) CommentLineAt(expected, c.Page, c.Line).Length = 0;
    bool waited = false;
    const int outcome = RunComments({c.Keys, KeyF8}, [&](size_t stage) {
        if (stage != 0) return;
        waited = true;
        EXPECT_EQ(CellsDifference(ExpectedPage(expected, c.Page, c.Page == 1 ? KeyHelpOnEntry : KeyHelpOnSecond)), "");
    });
    EXPECT_EQ(outcome, HeadlessReturned);
    EXPECT_TRUE(waited);
    if (c.Page == 1 && c.Line == 1) {
        EXPECT_EQ(damaged.Length, CommentLineLength) << "the edited line is stored with its 80 characters";
        EXPECT_EQ(LineOf(1, 1), full);
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, DamagedCommentLine, ::testing::ValuesIn(DamagedCases),
                         [](const auto& info) { return std::string(info.param.Name); });

struct HeaderCase {
    const char* Name;
    std::string RecordName;
    std::string Title;
};

// Besides the name and at most 43 characters of title, the header has 19 fixed characters, and it
// runs on across rows. A name of 60 and a title of 43 make 122 characters, so 42 go into row 2,
// where the key help covers them. The 144-character name makes 168 and reaches row 3.
const HeaderCase HeaderCases[] = {
    {"Short", "Smith", "Title"},
    {"TitleCutTo43", "Smith", std::string(43, 't') + "NOT SHOWN"},
    {"PageNumberOverwritesALongHeader", "N" + std::string(30, 'n'), std::string(40, 't')},
    {"WrapsIntoRowTwoUnderTheKeyHelp", std::string(60, 'n'), std::string(43, 't')},
    {"WrapsPastTheKeyHelpsEnd", std::string(141, 'n') + "END", "title"},
};

void PrintTo(const HeaderCase& c, std::ostream* out) { *out << c.Name; }

class CommentHeader : public CommentsTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(CommentHeader, ShowsTheNameUncutAndTheTitleCutBehindThePageNumberAndKeyHelp)
{
    const HeaderCase& c = GetParam();
    AssignText(RecordName(SampleRecord), c.RecordName);
    bool waited = false;
    RunComments(
        {""},
        [&](size_t) {
            waited = true;
            EXPECT_EQ(CellsDifference(ExpectedPage(Block, 1, KeyHelpOnEntry, c.RecordName, c.Title)), "");
            EXPECT_EQ(Console.CursorY, 4);
        },
        c.Title);
    EXPECT_TRUE(waited);
}

INSTANTIATE_TEST_SUITE_P(Headers, CommentHeader, ::testing::ValuesIn(HeaderCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(CommentsTest, TheLongestHeaderShowsItsWrappedEndAfterTheKeyHelp)
{
    AssignText(RecordName(SampleRecord), std::string(141, 'n') + "END");
    RunComments({""}, [](size_t) {
        // Header characters 159 and 160, from " Comments: ".
        EXPECT_EQ(RowChars(2, 79, 80), "nt");
        // The page number covers columns 75 to 78 of the header; columns 79 and 80 still show the
        // name.
        EXPECT_EQ(RowChars(1, 75, 80), "Pg.1nn");
        EXPECT_EQ(RowChars(3, 1, 80), std::string(79, char(196)) + " ") << "the rule covers the rest";
    });
}

struct MemoryCase {
    size_t HeapSize;
    int Outcome;
};

class CommentMemory : public CommentsTest, public ::testing::WithParamInterface<MemoryCase> {};

TEST_P(CommentMemory, WithoutRoomForTheScreenCopyEndsWith203BeforeDrawing)
{
    ResetHeap(GetParam().HeapSize);
    FillScreenPattern();
    MoveCursor(20, 20);
    const ScreenState before = CaptureScreenState();
    const int outcome = RunComments({KeyF8 + "rest"});
    EXPECT_EQ(outcome, GetParam().Outcome);
    EXPECT_TRUE(std::equal(before.Cells.begin(), before.Cells.end(), ScreenCells))
        << "nothing drawn, or everything put back";
    if (outcome == RunErrorOutOfMemory) {
        // F8 is queued as two characters, so with "rest" the untouched queue holds six.
        EXPECT_EQ(HeadlessHost.Keys.size(), 6u) << "no key was read";
    }
}

// The sizes lie just below the need, at nothing and exactly at it. The last shows that the screen
// copy is all that opening and leaving the pages takes from the heap.
INSTANTIATE_TEST_SUITE_P(HeapSizes, CommentMemory,
                         ::testing::Values(MemoryCase{ScreenBytes - HeapGranule, RunErrorOutOfMemory},
                                           MemoryCase{0, RunErrorOutOfMemory},
                                           MemoryCase{ScreenBytes, HeadlessReturned}),
                         [](const auto& info) { return "Heap" + std::to_string(info.param.HeapSize); });

TEST_F(CommentsTest, PgDnInAnUnrestrictedFieldOpensThePagesAndComesBackInBlackOnLightGrey)
{
    AssignText(RecordName(SampleRecord), "Jones");
    AssignText(RecordTitle(SampleRecord), "Boss of the works");
    FillScreenDots();
    FieldSetup setup;
    setup.Text = "abc";
    setup.Mode = 1;
    ScreenState beforePages;
    // Right puts the edit on the second character before PgDn opens the pages. F8 comes back
    // there, so x replaces the b: "abc" becomes "axc".
    const FieldRun run = Edit(setup, {KeyRight, KeyPgDn, "Q" + KeyF8, "x" + KeyEnter}, [&](size_t stage) {
        if (stage == 0) beforePages = CaptureScreenState();
        if (stage == 1) {
            EXPECT_EQ(RowChars(1, 1, 41), "Quarro! Jones Comments: Boss of the works");
            EXPECT_EQ(RowChars(4, 1, 10), SampleLine(1, 1));
            EXPECT_EQ(Console.CursorY, 4);
        }
        if (stage == 2) {
            ScreenState wanted = beforePages;
            wanted.Attribute = 0x70;
            EXPECT_EQ(ScreenStateDifference(wanted, CaptureScreenState()), "");
            EXPECT_TRUE(HeadlessHost.CursorVisible);
        }
    });
    EXPECT_TRUE(run.Ended);
    EXPECT_EQ(std::string(TextOf(run.Text)), "axc") << "the edit went on where it was";
    EXPECT_EQ(AttrAt(12, 5), 0x70);
    EXPECT_EQ(LineOf(1, 1), "Q1 line 01");
}

TEST_F(CommentsTest, PgDnOpensNothingWhereNoCommentBlockIsGiven)
{
    CommentBuffer = nullptr;
    FillScreenDots();
    FieldSetup setup;
    setup.Text = "abc";
    setup.Mode = 1;
    const FieldRun run = Edit(setup, {KeyPgDn, "x" + KeyEnter}, [](size_t stage) {
        if (stage == 0) {
            EXPECT_EQ(RowChars(1, 1, 5), ".....");
            EXPECT_EQ(CurrentAttribute, FieldColours) << "the colours stay as they were";
        }
    });
    EXPECT_TRUE(run.Ended);
    // PgDn does not count as an edit, so x is still the first key typed and replaces all of "abc";
    // the Right in the test above had prevented that.
    EXPECT_EQ(std::string(TextOf(run.Text)), "x");
    EXPECT_EQ(AttrAt(11, 5), FieldColours) << "typed in the field's own colours";
    EXPECT_EQ(CurrentAttribute, FieldColours);
}

// F4 while a comment line is edited replaces the whole block; what was
// pasted stays, and the page and the line being edited show it at once.
struct PasteCase {
    const char* Name;
    bool OnPageTwo;
    int Line;
    bool Highlight;
};

const PasteCase PasteCases[] = {
    {"OnPageOne", false, 3, false},
    {"OnPageTwoWithHighlighting", true, 2, true},
};

void PrintTo(const PasteCase& c, std::ostream* out) { *out << c.Name; }

class CommentPaste : public CommentsTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(CommentPaste, ShowsThePastedBlockAndEditsTheLineAgainFromItsSlot)
{
    const PasteCase& c = GetParam();
    for (int i = 1; i <= 25; ++i) AssignText(ClipboardLine(i), "clip " + std::to_string(i));
    ClipboardCount = 25;
    HighlightMode = c.Highlight ? 2 : 0;
    AssignText(SearchTerm(SearchTermFirst), "clip");
    SearchTermCount = SearchTermFirst;
    const int page = c.OnPageTwo ? 2 : 1;
    const std::string& help = c.OnPageTwo ? KeyHelpOnSecond : KeyHelpOnEntry;
    // QQ is typed into the line before F4 so that the paste has an unfinished edit to throw away:
    // it must show up nowhere afterwards.
    const std::string prefix = (c.OnPageTwo ? KeyPgDn : "") + Repeat(KeyDown, c.Line - 1) + "QQ";
    CommentBlock pasted{};
    for (int slot = 1; slot <= 25; ++slot) AssignText(CommentSlot(pasted, slot), "clip " + std::to_string(slot));
    const int slot = (page - 1) * CommentLinesPerPage + c.Line;

    std::string message;
    bool back = false;
    const int outcome = RunComments({prefix + KeyF4, KeyEnter, "Z" + KeyF8}, [&](size_t stage) {
        if (stage == 0) message = ReadMessageBox().Message;
        if (stage != 1) return;
        back = true;
        std::array<uint8_t, ScreenBytes> cells = ExpectedPage(pasted, page, help);
        for (int line = 1; c.Highlight && line <= CommentLinesPerPage; ++line) {
            // The line being edited is written plain by its edit.
            if (line == c.Line || CommentLineAt(pasted, page, line).Length == 0) continue;
            // The term "clip" fills columns 1 to 4. A cell is a character byte followed by its
            // colour byte, hence the + 1.
            for (int column = 1; column <= 4; ++column) cells[size_t(CellOffset(column, line + 3) + 1)] = HitColours;
        }
        EXPECT_EQ(CellsDifference(cells), "") << "the page shows the block as it is, with its hits";
        EXPECT_EQ(Console.CursorX, 1) << "the line is edited again from its first column";
        EXPECT_EQ(Console.CursorY, c.Line + 3);
        EXPECT_TRUE(ChangesMade);
    });
    EXPECT_EQ(outcome, HeadlessReturned);
    EXPECT_EQ(message, "Clipboard Pasted");
    EXPECT_TRUE(back);
    // Typed after the paste, Z overwrites the first pasted character: slot 3 becomes "Zlip 3". The
    // other 41 slots must hold exactly what was pasted.
    std::string edited = "clip " + std::to_string(slot);
    edited[0] = 'Z';
    AssignText(CommentSlot(pasted, slot), edited);
    for (int i = 1; i <= CommentSlotCount; ++i)
        EXPECT_EQ(std::string(TextOf(CommentSlot(Block, i))), std::string(TextOf(CommentSlot(pasted, i))))
            << "slot " << i;
}

INSTANTIATE_TEST_SUITE_P(Lines, CommentPaste, ::testing::ValuesIn(PasteCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(CommentsTest, F4WithoutAClipboardLetsTheLineEditGoOn)
{
    std::string message;
    RunComments({Repeat(KeyDown, 2) + "Q" + KeyF4, KeyEnter + "R" + KeyF8},
                [&](size_t stage) {
                    if (stage == 0) message = ReadMessageBox().Message;
                });
    EXPECT_EQ(message, "No clipboard currently");
    EXPECT_EQ(LineOf(1, 3), "QR line 03");
    EXPECT_EQ(LineOf(1, 4), SampleLine(1, 4));
}

}  // namespace
