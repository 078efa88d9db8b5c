#include "console/console.h"
#include "console/console_internal.h"
#include "console/host/host.h"

// Moves the window's contents up one row; the new bottom row is blank in the
// current attribute.
static void ScrollWindowUp()
{
    const WindowCorners& window = Console.Window;
    const int rowBytes = (window.Right - window.Left + 1) * 2;
    for (int row = window.Top; row < window.Bottom; ++row) {
        uint8_t* target = &ScreenCells[CellOffset(window.Left, row)];
        const uint8_t* source = &ScreenCells[CellOffset(window.Left, row + 1)];
        for (int i = 0; i < rowBytes; ++i) target[i] = source[i];
    }
    for (int column = window.Left; column <= window.Right; ++column) {
        ScreenCells[CellOffset(column, window.Bottom)] = ' ';
        ScreenCells[CellOffset(column, window.Bottom) + 1] = Console.Attribute;
    }
}

static void LineFeed()
{
    if (Console.CursorY < Console.Window.Bottom) {
        Console.CursorY++;
    } else {
        ScrollWindowUp();
    }
}

void PutConsoleByte(uint8_t character)
{
    switch (character) {
    case 7:
        HostBell();
        return;
    case 8:
        if (Console.CursorX > Console.Window.Left) Console.CursorX--;
        return;
    case 10:
        LineFeed();
        return;
    case 13:
        Console.CursorX = Console.Window.Left;
        return;
    default:
        break;
    }
    const int offset = CellOffset(Console.CursorX, Console.CursorY);
    ScreenCells[offset] = character;
    ScreenCells[offset + 1] = Console.Attribute;
    if (Console.CursorX < Console.Window.Right) {
        Console.CursorX++;
    } else {
        Console.CursorX = Console.Window.Left;
        LineFeed();
    }
}

void WriteText(std::string_view text)
{
    CheckBreak();
    Console.IdleMisses = 0;
    for (char character : text) PutConsoleByte(uint8_t(character));
}

void WriteChar(uint8_t character)
{
    CheckBreak();
    Console.IdleMisses = 0;
    PutConsoleByte(character);
}

void WriteNumber(int32_t number)
{
    char digits[12];
    int count = 0;
    // Work on the negative side so the most negative value needs no special case.
    int32_t rest = number < 0 ? number : -number;
    do {
        digits[count++] = char('0' - rest % 10);
        rest /= 10;
    } while (rest != 0);
    char text[12];
    int length = 0;
    if (number < 0) text[length++] = '-';
    while (count > 0) text[length++] = digits[--count];
    WriteText(std::string_view(text, size_t(length)));
}

void EndLine() { WriteText("\r\n"); }

void ClearWindow()
{
    Console.IdleMisses = 0;
    const WindowCorners& window = Console.Window;
    for (int row = window.Top; row <= window.Bottom; ++row) {
        for (int column = window.Left; column <= window.Right; ++column) {
            ScreenCells[CellOffset(column, row)] = ' ';
            ScreenCells[CellOffset(column, row) + 1] = Console.Attribute;
        }
    }
    Console.CursorX = window.Left;
    Console.CursorY = window.Top;
}
