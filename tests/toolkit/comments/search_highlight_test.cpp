/*
 * Checks how HighlightSearchTerms redraws one comment line on the cursor's row and recolours the
 * first hit of each search term. Each case plants a line and terms, runs the call once, and turns
 * the colours of the drawn cells into a string of marks to compare. A separate test sets the count
 * past the end of the term table, with decoy terms planted in the bytes behind it.
 */
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "console/heap.h"
#include "tests/toolkit/comments/comments_fixture.h"
#include "toolkit/comments/search_highlight.h"

namespace {

struct HighlightCase {
    const char* Name;
    std::string Line;
    std::vector<std::string> Terms;  // entries from 98 on
    // Number of the last entry in use, not how many there are: 98 means one term, 97 or less none.
    int SearchCount;
    std::string Hits;  // 'x' for each column of the line drawn as a hit
};

// In "hello world" the term "lo w" covers columns 4 to 7 and "o wor" 5 to 9, so 4 to 9 are marked.
// Lowering the line turns '[' into '{' and ']' into '}' as well, which is why the term "[b]" finds
// nothing while "{b}" does.
const HighlightCase HighlightCases[] = {
    {"NoTermInUseAtStart", "a line", {"line"}, 0, "......"},
    {"CountJustBelowTheTable", "a line", {"line"}, 97, "......"},
    {"NegativeCount", "a line", {"line"}, -100, "......"},
    {"FirstOccurrenceOnly", "ab ab ab", {"ab"}, 98, "xx......"},
    {"OnlyEntriesUpToTheCount", "ab cd", {"ab", "cd"}, 98, "xx..."},
    {"OverlappingTermsAreBothMarked", "hello world", {"lo w", "o wor"}, 99, "...xxxxxx.."},
    {"CapitalsInTheLineMatchALowerCaseTerm", "xABCx", {"abc"}, 98, ".xxx."},
    {"ATermWithACapitalNeverMatches", "xABCx abc", {"ABC", "Abc"}, 99, "........."},
    {"BracketsAreLoweredToBraces", "a[b] [b]", {"{b}", "[b]"}, 99, ".xxx...."},
    {"ATermLongerThanTheLine", "abc", {"abcd"}, 98, "..."},
    {"AnEmptyTermMarksNothingAndTheNextStillDo", "ab cd", {"ab", "", "cd"}, 100, "xx.xx"},
    {"ALineOfEightyCharacters", std::string(77, '-') + "end", {"end"}, 98, std::string(77, '.') + "xxx"},
};

void PrintTo(const HighlightCase& c, std::ostream* out) { *out << c.Name; }

class Highlighting : public CommentsTest, public ::testing::WithParamInterface<HighlightCase> {};

// The line is drawn on the cursor's row, which need not be its own.
constexpr int DrawRow = 10;

TEST_P(Highlighting, RewritesTheLineAndMarksTheFirstHitOfEachTerm)
{
    const HighlightCase& c = GetParam();
    AssignText(CommentLineAt(Block, 2, 7), c.Line);
    for (size_t i = 0; i < c.Terms.size(); ++i) AssignText(SearchTerm(SearchTermFirst + int(i)), c.Terms[i]);
    SearchTermCount = int8_t(c.SearchCount);
    FillScreenPattern();
    const ScreenState before = CaptureScreenState();
    const size_t heapBefore = HeapFree();
    // Column 33 and attribute 0x4B are there to be ignored: the line must start at column 1 in the
    // page colours.
    MoveCursor(33, DrawRow);
    CurrentAttribute = 0x4B;

    HighlightSearchTerms(7, 2);

    const int length = int(c.Line.size());
    std::string hits;
    for (int column = 1; column <= length; ++column) {
        EXPECT_EQ(CharAt(column, DrawRow), uint8_t(c.Line[size_t(column - 1)])) << column;
        hits += AttrAt(column, DrawRow) == HitColours ? 'x' : AttrAt(column, DrawRow) == PageColours ? '.' : '?';
    }
    EXPECT_EQ(hits, c.Hits);
    // Takes the line's own cells from the screen as it is now, so the comparison below judges only
    // the others.
    ScreenState others = before;
    for (int column = 1; column <= length; ++column) {
        for (int byte = 0; byte < 2; ++byte) {
            const size_t offset = size_t(CellOffset(column, DrawRow) + byte);
            others.Cells[offset] = ScreenCells[offset];
        }
    }
    EXPECT_TRUE(std::equal(others.Cells.begin(), others.Cells.end(), ScreenCells))
        << "only the line's own cells change";
    EXPECT_EQ(CurrentAttribute, PageColours);
    // A line of 80 characters fills the row, so the cursor wraps to column 1 of the next.
    EXPECT_EQ(Console.CursorX, length < 80 ? length + 1 : 1) << "just after the text";
    EXPECT_EQ(Console.CursorY, length < 80 ? DrawRow : DrawRow + 1);
    EXPECT_EQ(LineOf(2, 7), c.Line) << "the text itself is never changed";
    EXPECT_EQ(HeapFree(), heapBefore);
}

INSTANTIATE_TEST_SUITE_P(Cases, Highlighting, ::testing::ValuesIn(HighlightCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Entries past 123 would lie in the bytes after the table; terms planted
// there must never be looked for, though the count can say 127.
TEST_F(CommentsTest, ACountPastTheTableStopsAtItsLastEntry)
{
    AssignText(CommentLineAt(Block, 1, 1), "zz qq");
    AssignText(SearchTerm(SearchTermLast), "qq");
    auto* record = reinterpret_cast<uint8_t*>(&RecordData);
    const size_t tableStart = offsetof(RecordDataRecord, SearchTerms);
    int planted = 0;
    // Entry 124 would begin on the count itself, so the plants start at 125.
    for (int k = SearchTermLast + 2; k <= 127; ++k) {
        const size_t entry = tableStart + size_t(k - SearchTermFirst) * sizeof(ShortString);
        // Each plant is a length byte and two characters and must fit inside the record; the
        // ASSERT_GT below fails the test if none did, as it would then prove nothing.
        if (entry + 3 > sizeof(RecordDataRecord)) break;
        record[entry] = 2;
        record[entry + 1] = 'z';
        record[entry + 2] = 'z';
        ++planted;
    }
    ASSERT_GT(planted, 0);

    for (int count : {123, 124, 127}) {
        SCOPED_TRACE(count);
        SearchTermCount = int8_t(count);
        MoveCursor(1, 4);
        HighlightSearchTerms(1, 1);
        EXPECT_EQ(AttrAt(1, 4), PageColours);
        EXPECT_EQ(AttrAt(2, 4), PageColours);
        EXPECT_EQ(AttrAt(4, 4), HitColours) << "entry 123 is still in use";
        EXPECT_EQ(AttrAt(5, 4), HitColours);
    }
}

}  // namespace
