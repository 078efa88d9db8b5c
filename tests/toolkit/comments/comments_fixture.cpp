/*
 * Fills comment blocks with lines that name their own position, runs the editor on them with
 * staged keys, and works out the cells a comment page should show. ExpectedPage draws into an
 * array of its own, one character and one attribute byte per cell. CellsDifference then holds such
 * an array against the live screen.
 */
#include "tests/toolkit/comments/comments_fixture.h"

std::string SampleLine(int page, int line)
{
    return "p" + std::to_string(page) + " line " + (line < 10 ? "0" : "") + std::to_string(line);
}

void FillSampleBlock(CommentBlock& block)
{
    for (int page = 1; page <= CommentPageCount; ++page) {
        for (int line = 1; line <= CommentLinesPerPage; ++line)
            AssignText(CommentLineAt(block, page, line), SampleLine(page, line));
    }
}

int RunComments(const std::vector<std::string>& stages, const std::function<void(size_t)>& atWait,
    std::string_view title)
{
    const ShortString titleText = MakeString(title);
    return RunInStages(stages, atWait, [&] { EditComments(SampleRecord, titleText); });
}

std::array<uint8_t, ScreenBytes> ExpectedPage(const CommentBlock& block, int page, std::string_view keyHelp,
    std::string_view name, std::string_view title)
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
    // The page number comes after the header because a long one reaches column 75 and must be
    // overwritten there; likewise the key help below goes over whatever wrapped onto row 2.
    put(75, 1, "Pg." + std::to_string(page), HeaderColours);
    put(1, 2, keyHelp, HeaderColours);
    put(1, 3, std::string(79, char(196)), PageColours);
    for (int line = 1; line <= CommentLinesPerPage; ++line)
        put(1, line + 3, TextOf(block.Pages[page - 1][line - 1]), PageColours);
    put(1, 25, std::string(78, char(196)), PageColours);
    return cells;
}

std::string CellsDifference(const std::array<uint8_t, ScreenBytes>& cells)
{
    ScreenState expected = CaptureScreenState();
    // Only the cells are swapped in; the rest of the state is the live screen's own, so a cursor
    // or attribute cannot show up as a difference.
    expected.Cells = cells;
    return ScreenStateDifference(expected, CaptureScreenState());
}
