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
std::string SampleLine(int page, int line);

void FillSampleBlock(CommentBlock& block);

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
// program waits for a key after reading all that was typed (the pages, or a
// box over them), atWait(i) sees it after stage i, then stage i + 1 is typed;
// after the last stage the run is stopped where it stands. Gives
// RunHeadless's outcome.
int RunComments(const std::vector<std::string>& stages, const std::function<void(size_t)>& atWait = {},
                std::string_view title = "Title");

// The cells of a comment page as drawn: the header from name and title, the
// page number, the key help, both rules and the lines of block's page.
std::array<uint8_t, ScreenBytes> ExpectedPage(const CommentBlock& block, int page, std::string_view keyHelp,
                                              std::string_view name = "Smith", std::string_view title = "Title");

// "" when the screen holds exactly these cells; else the first differences.
std::string CellsDifference(const std::array<uint8_t, ScreenBytes>& cells);
