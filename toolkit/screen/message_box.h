#pragma once
// The message box: one line of text in a framed box in the middle of the
// screen, closed with Enter. The yes/no box stands in the same area and saves
// and restores what it covers the same way.

#include <cstdint>
#include <string_view>

#include "console/short_string.h"

struct ScreenArea {
    uint8_t Left;
    uint8_t Top;
    uint8_t Right;
    uint8_t Bottom;
};

// The frame runs along its border; columns 26 to 54 of rows 10 to 14 are the
// text area.
constexpr ScreenArea MessageBoxArea{25, 9, 55, 15};
constexpr int MessageBoxCells = (MessageBoxArea.Right - MessageBoxArea.Left + 1) *
                                (MessageBoxArea.Bottom - MessageBoxArea.Top + 1);

// The cells under the box, character and attribute of each.
struct MessageBoxSave {
    uint8_t Cells[MessageBoxCells * 2];
};

void SaveMessageBoxArea(MessageBoxSave& save);
void RestoreMessageBoxArea(const MessageBoxSave& save);
// The frame in frameColour (white on a monochrome display) on
// SchemeBackground, and the text area cleared to black on light grey. Leaves
// the window the whole screen.
void DrawMessageBox(uint8_t frameColour);

// Shows message (at most 28 characters fit the box) and waits for Enter;
// then the covered cells, the attribute and the cursor position are back, the
// cursor's visibility as it was. Keys typed before the call are read by the
// wait. Called with the whole screen as the window, and leaves it so: the
// cursor goes back to the caller's column and row on the whole screen.
void ShowMessage(const ShortString& message);
void ShowMessage(std::string_view message);
