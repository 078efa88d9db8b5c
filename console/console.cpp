#include "console/console.h"

#include <new>

#include "console/console_internal.h"
#include "console/host/host.h"
#include "console/printer_channel.h"

uint8_t ScreenCells[ScreenBytes];
ConsoleRecord Console;

static void FillBlankScreen()
{
    for (int offset = 0; offset < ScreenBytes; offset += 2) {
        ScreenCells[offset] = ' ';
        ScreenCells[offset + 1] = 0x07;
    }
}

void ResetConsole()
{
    Console = ConsoleRecord{};
    FillBlankScreen();
}

void StartConsole()
{
    HostStart();
    std::set_new_handler(OnRuntimeMemoryExhausted);
    Console.Window = WindowCorners{};
    Console.Attribute = ScreenCells[CellOffset(Console.CursorX, Console.CursorY) + 1] & 0x7F;
    StartPrinterChannel();
}

static int WindowWidth() { return Console.Window.Right - Console.Window.Left + 1; }
static int WindowHeight() { return Console.Window.Bottom - Console.Window.Top + 1; }

void SetWindow(int left, int top, int right, int bottom)
{
    Console.IdleMisses = 0;
    if (left < 1 || left > right || right > ScreenColumns) return;
    if (top < 1 || top > bottom || bottom > ScreenRows) return;
    Console.Window = WindowCorners{uint8_t(left), uint8_t(top), uint8_t(right), uint8_t(bottom)};
    Console.CursorX = uint8_t(left);
    Console.CursorY = uint8_t(top);
}

WindowCorners CurrentWindow() { return Console.Window; }

void SetWholeScreenWindow() { SetWindow(1, 1, ScreenColumns, ScreenRows); }

void RestoreWindow(WindowCorners corners) { Console.Window = corners; }

void MoveCursor(int column, int row)
{
    Console.IdleMisses = 0;
    if (column < 1 || column > WindowWidth() || row < 1 || row > WindowHeight()) return;
    Console.CursorX = uint8_t(Console.Window.Left + column - 1);
    Console.CursorY = uint8_t(Console.Window.Top + row - 1);
}

int CursorColumn() { return Console.CursorX - Console.Window.Left + 1; }
int CursorRow() { return Console.CursorY - Console.Window.Top + 1; }

void SetForeground(uint8_t colour)
{
    if (colour > 15) colour = uint8_t((colour & AttributeForegroundMask) | AttributeBlink);
    Console.Attribute = uint8_t((Console.Attribute & AttributeBackgroundMask) | colour);
}

void SetBackground(uint8_t colour)
{
    Console.Attribute = uint8_t((Console.Attribute & (AttributeBlink | AttributeForegroundMask)) |
                                ((colour & 7) << AttributeBackgroundShift));
}

uint8_t VideoMode() { return HostIsMonochrome() ? VideoModeMonochrome : VideoModeColour; }

void SetCursorShape(uint8_t startLine, uint8_t endLine)
{
    Console.CursorStartLine = startLine;
    Console.CursorEndLine = endLine;
    HostSetCursorVisible((startLine & 0x20) == 0);
}
