#include "tests/terminal/title_screen_expected.h"

#include "tests/game/title_instructions.h"

void Fill(ExpectedScreen& screen, int left, int top, int right, int bottom, int foreground, int background)
{
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column)
            screen.At(column, row) = {U' ', foreground, background, CheckCell};
}

void Put(ExpectedScreen& screen, int column, int row, std::string_view text, int foreground, int background)
{
    for (char character : text) screen.At(column++, row) = {char32_t(character), foreground, background, CheckCell};
}

void Frame(ExpectedScreen& screen, int left, int top, int right, int bottom, int foreground, int background)
{
    auto put = [&](int column, int row, char32_t glyph) {
        screen.At(column, row) = {glyph, foreground, background, CheckCell};
    };
    put(left, top, U'\u2554');
    put(right, top, U'\u2557');
    put(left, bottom, U'\u255A');
    put(right, bottom, U'\u255D');
    for (int column = left + 1; column < right; ++column) {
        put(column, top, U'\u2550');
        put(column, bottom, U'\u2550');
    }
    for (int row = top + 1; row < bottom; ++row) {
        put(left, row, U'\u2551');
        put(right, row, U'\u2551');
    }
}

ExpectedScreen TitleScreen()
{
    ExpectedScreen screen;
    Fill(screen, 1, 1, 80, 25, ColourYellow, ColourGreen);
    Put(screen, 35, 1, "CRAWLYWOBBLERS 3", ColourYellow, ColourGreen);
    Fill(screen, 3, 3, 78, 23, ColourYellow, ColourBlue);
    Frame(screen, 2, 2, 79, 24, ColourYellow, ColourGreen);
    Frame(screen, 18, 5, 72, 21, ColourLightBlue, ColourMagenta);
    Fill(screen, 19, 6, 71, 20, ColourLightCyan, ColourMagenta);
    int row = 6;
    for (std::string_view line : ExpectedInstructionLines) Put(screen, 20, row++, line, ColourLightCyan, ColourMagenta);
    Put(screen, 30, PromptRow, "HOW MANY BUGS? (1 to 24)    ", ColourLightGreen, ColourBlue);
    return screen;
}
