#pragma once
// The title screen as the tests of the game expect it, cell for cell: built
// here once for the terminal tests, and printed by title-screen-table for
// the browser tests.

#include <string_view>
#include <vector>

enum PcColour : int {
    ColourBlack = 0,
    ColourBlue = 1,
    ColourGreen = 2,
    ColourMagenta = 5,
    ColourLightBlue = 9,
    ColourLightGreen = 10,
    ColourLightCyan = 11,
    ColourYellow = 14,
    ColourWhite = 15,
};

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;
constexpr int AnswerColumn = 56;
constexpr int PromptRow = 23;

enum CheckKind {
    CheckCell,         // glyph and colours, the foreground only where something shows
    CheckBackground,   // whatever stands there, on this background
    CheckNothing,
};

struct ExpectedCell {
    char32_t Glyph = U' ';
    int Foreground = ColourBlack;
    int Background = ColourBlack;
    CheckKind Check = CheckCell;
};

struct ExpectedScreen {
    std::vector<ExpectedCell> Cells = std::vector<ExpectedCell>(ScreenColumns * ScreenRows);

    ExpectedCell& At(int column, int row) { return Cells[size_t((row - 1) * ScreenColumns + column - 1)]; }
    const ExpectedCell& At(int column, int row) const
    {
        return Cells[size_t((row - 1) * ScreenColumns + column - 1)];
    }
};

void Fill(ExpectedScreen& screen, int left, int top, int right, int bottom, int foreground, int background);
void Put(ExpectedScreen& screen, int column, int row, std::string_view text, int foreground, int background);
void Frame(ExpectedScreen& screen, int left, int top, int right, int bottom, int foreground, int background);

// Green screen with the title, the blue area inside the yellow playfield
// frame, the instructions in their light blue frame on magenta, and the
// prompt with its two answer cells empty.
ExpectedScreen TitleScreen();
