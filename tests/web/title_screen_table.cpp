// Prints the title screen the terminal tests expect, as JSON, for the browser
// tests: one source for both. Each cell is [code point, foreground,
// background, check], check 0 for glyph and colours, 1 for the background
// alone, 2 for nothing.

#include <cstdio>

#include "tests/terminal/title_screen_expected.h"

int main()
{
    const ExpectedScreen screen = TitleScreen();
    std::printf("{\"columns\": %d, \"rows\": %d, \"answerColumn\": %d, \"promptRow\": %d, \"cells\": [\n",
                ScreenColumns, ScreenRows, AnswerColumn, PromptRow);
    for (int row = 1; row <= ScreenRows; ++row) {
        for (int column = 1; column <= ScreenColumns; ++column) {
            const ExpectedCell& cell = screen.At(column, row);
            const bool last = row == ScreenRows && column == ScreenColumns;
            std::printf("[%u,%d,%d,%d]%s", unsigned(cell.Glyph), cell.Foreground, cell.Background, int(cell.Check),
                        last ? "\n" : column == ScreenColumns ? ",\n" : ",");
        }
    }
    std::printf("]}\n");
}
