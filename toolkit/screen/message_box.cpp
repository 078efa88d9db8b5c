#include "toolkit/screen/message_box.h"

#include "console/console.h"
#include "console/host/key_codes.h"
#include "toolkit/screen/frames.h"
#include "toolkit/screen/screen_access.h"

constexpr uint8_t MessageFrameColour = 12;  // light red

void SaveMessageBoxArea(MessageBoxSave& save)
{
    uint8_t* saved = save.Cells;
    for (int row = MessageBoxArea.Top; row <= MessageBoxArea.Bottom; ++row) {
        for (int column = MessageBoxArea.Left; column <= MessageBoxArea.Right; ++column) {
            *saved++ = ScreenChar(column, row);
            *saved++ = ScreenAttr(column, row);
        }
    }
}

void RestoreMessageBoxArea(const MessageBoxSave& save)
{
    const uint8_t* saved = save.Cells;
    for (int row = MessageBoxArea.Top; row <= MessageBoxArea.Bottom; ++row) {
        for (int column = MessageBoxArea.Left; column <= MessageBoxArea.Right; ++column) {
            ScreenChar(column, row) = *saved++;
            ScreenAttr(column, row) = *saved++;
        }
    }
}

void DrawMessageBox(uint8_t frameColour)
{
    DrawFrame(frameColour, MessageBoxArea.Left, MessageBoxArea.Top, MessageBoxArea.Right,
              MessageBoxArea.Bottom);
    SetWindow(MessageBoxArea.Left + 1, MessageBoxArea.Top + 1, MessageBoxArea.Right - 1,
              MessageBoxArea.Bottom - 1);
    SetForeground(0);
    // The console keeps the low three bits of a background: 15 gives light grey.
    SetBackground(15);
    ClearWindow();
    SetWholeScreenWindow();
}

void ShowMessage(const ShortString& message)
{
    const uint8_t savedAttribute = CurrentAttribute;
    const int savedColumn = CursorColumn();
    const int savedRow = CursorRow();
    MessageBoxSave save;
    SaveMessageBoxArea(save);

    DrawMessageBox(MessageFrameColour);
    MoveCursor(27, 11);
    WriteTextLine(message);
    MoveCursor(27, 13);
    WriteTextLine("Enter to Continue");
    MoveCursor(44, 13);

    // The second byte of an extended key stands as the last key, so only a
    // plain Enter or an extended key whose scan code is 13 closes the box.
    uint8_t lastKey = ' ';
    while (lastKey != KeyEnter) {
        if (!KeyWaiting()) continue;
        lastKey = ReadKeyByte();
        if (lastKey == 0) lastKey = ReadKeyByte();
    }

    RestoreMessageBoxArea(save);
    CurrentAttribute = savedAttribute;
    MoveCursor(savedColumn, savedRow);
}

void ShowMessage(std::string_view message) { ShowMessage(MakeString(message)); }
