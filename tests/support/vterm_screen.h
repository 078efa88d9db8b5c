#pragma once
// A terminal emulator (libvterm) in memory for tests: feed it the bytes a
// program writes and read back every cell, the cursor and the modes, exactly as
// a real terminal would show them. Colours are the terminal's own numbers
// (0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white,
// 8..15 the bright ones), -1 for the terminal's default colour.

#include <cstdint>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

struct VtermCell {
    char32_t Glyph = U' ';
    int Foreground = -1;
    int Background = -1;
    bool Bold = false;
    bool Blink = false;
    bool Reverse = false;
    bool Underline = false;
};

class VtermScreen {
public:
    VtermScreen(int columns, int rows);
    ~VtermScreen();
    VtermScreen(const VtermScreen&) = delete;
    VtermScreen& operator=(const VtermScreen&) = delete;

    void Feed(std::string_view bytes);
    // 1-based terminal cell.
    VtermCell CellAt(int column, int row) const;
    // The characters of one row from column first to last, as UTF-8.
    std::string RowText(int row, int first = 1, int last = -1) const;
    int CursorColumn() const;
    int CursorRow() const;
    bool CursorVisible() const { return cursorVisible; }
    bool CursorBlinking() const { return cursorBlink; }
    // 1 block, 2 underline, 3 bar (libvterm's numbering).
    int CursorShape() const { return cursorShape; }
    bool AltScreen() const { return altScreen; }
    int Bells() const { return bells; }
    int Columns() const { return columns; }
    int Rows() const { return rows; }
    void Resize(int newColumns, int newRows);

private:
    static int OnTermProp(int prop, void* value, void* user);
    static int OnBell(void* user);
    VTerm* term = nullptr;
    VTermScreen* screen = nullptr;
    int columns;
    int rows;
    bool cursorVisible = true;
    bool cursorBlink = true;
    int cursorShape = 1;
    bool altScreen = false;
    int bells = 0;
};

// UTF-8 encoding of one code point.
std::string Utf8Of(char32_t codePoint);
