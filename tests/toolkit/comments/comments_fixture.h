#pragma once
// What the comment tests share: a comment block of recognisable lines behind
// CommentBuffer, page colours that stand out, and a run of the comment pages
// editor with its keys typed in stages.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/toolkit/editor/field_fixture.h"
#include "tests/toolkit/screen/dialog_fixture.h"
#include "toolkit/comments/comment_pages.h"
#include "toolkit/comments/record_data.h"
#include "toolkit/screen/toolkit_globals.h"

constexpr uint8_t PageColours = 0x1E;  // yellow on blue
constexpr uint8_t HeaderColours = 0x70;
constexpr uint8_t HitColours = 0x70;
constexpr int8_t SampleRecord = 3;

// "p1 line 05": page and line number, with "line" at columns 4 to 7.
inline std::string SampleLine(int page, int line)
{
    return "p" + std::to_string(page) + " line " + (line < 10 ? "0" : "") + std::to_string(line);
}

inline void FillSampleBlock(CommentBlock& block)
{
    for (int page = 1; page <= CommentPageCount; ++page) {
        for (int line = 1; line <= CommentLinesPerPage; ++line)
            AssignText(CommentLineAt(block, page, line), SampleLine(page, line));
    }
}

class CommentsTest : public ProgramTest {
protected:
    CommentBlock Block{};

    void SetUp() override
    {
        ProgramTest::SetUp();
        FillSampleBlock(Block);
        CommentBuffer = &Block;
        SchemeForeground = 14;
        SchemeBackground = 1;
        AssignText(RecordName(SampleRecord), "Smith");
        AssignText(RecordTitle(SampleRecord), "Title");
    }

    std::string LineOf(int page, int line) { return std::string(TextOf(CommentLineAt(Block, page, line))); }
};

// Runs EditComments on the screen as it is and types stages[0]. Whenever the
// program waits for a key after reading all that was typed, atWait(i) sees it
// after stage i, then stage i + 1 is typed; after the last stage the run is
// stopped where it stands. Gives RunHeadless's outcome.
inline int RunComments(const std::vector<std::string>& stages, const std::function<void(size_t)>& atWait = {},
                       std::string_view title = "Title")
{
    const ShortString titleText = MakeString(title);
    if (!stages.empty()) TypeKeys(stages[0]);
    size_t typed = 1;
    HeadlessHost.WaitHook = [&](HeadlessWait kind, unsigned) {
        if (kind != HeadlessWait::KeyRead) return;
        if (atWait) atWait(typed - 1);
        if (typed >= stages.size()) StopHeadless();
        TypeKeys(stages[typed++]);
    };
    const int outcome = RunHeadless([&] { EditComments(SampleRecord, titleText); });
    HeadlessHost.WaitHook = nullptr;
    return outcome;
}

// The cells of a comment page as drawn: the header from name and title, the
// page number, the key help, both rules and the lines of block's page.
inline std::array<uint8_t, ScreenBytes> ExpectedPage(const CommentBlock& block, int page, std::string_view keyHelp,
                                                     std::string_view name = "Smith", std::string_view title = "Title")
{
    std::array<uint8_t, ScreenBytes> cells{};
    auto put = [&](int column, int row, std::string_view text, uint8_t attribute) {
        for (char character : text) {
            cells[size_t(CellOffset(column, row))] = uint8_t(character);
            cells[size_t(CellOffset(column, row) + 1)] = attribute;
            ++column;
        }
    };
    for (int row = 1; row <= ScreenRows; ++row)
        put(1, row, std::string(ScreenColumns, ' '), row <= 2 ? HeaderColours : PageColours);
    const std::string header =
        "Quarro! " + std::string(name) + " Comments: " + std::string(title.substr(0, 43));
    put(1, 1, std::string_view(header).substr(0, 80), HeaderColours);
    if (header.size() > 80) put(1, 2, std::string_view(header).substr(80, 80), HeaderColours);
    put(75, 1, "Pg." + std::to_string(page), HeaderColours);
    put(1, 2, keyHelp, HeaderColours);
    put(1, 3, std::string(79, char(196)), PageColours);
    for (int line = 1; line <= CommentLinesPerPage; ++line)
        put(1, line + 3, TextOf(block.Pages[page - 1][line - 1]), PageColours);
    put(1, 25, std::string(78, char(196)), PageColours);
    return cells;
}

// "" when the screen holds exactly these cells; else the first differences.
inline std::string CellsDifference(const std::array<uint8_t, ScreenBytes>& cells)
{
    ScreenState expected = CaptureScreenState();
    expected.Cells = cells;
    return ScreenStateDifference(expected, CaptureScreenState());
}
