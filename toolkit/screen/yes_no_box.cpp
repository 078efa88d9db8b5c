#include "toolkit/screen/yes_no_box.h"

#include <cstring>

#include "console/console.h"
#include "console/host/key_codes.h"
#include "toolkit/screen/help_viewer.h"
#include "toolkit/screen/message_box.h"
#include "toolkit/screen/screen_access.h"
#include "toolkit/screen/toolkit_globals.h"

constexpr uint8_t YesNoFrameColour = 10;  // light green
constexpr std::string_view YesNoKeyLine = "Y=yes   N=no   F1=help";

struct KeyLineSave {
    int Row = 0;  // 0: no key line
    uint8_t Cells[ScreenBytesPerRow] = {};
};

// The program's key line, where it keeps one on a row of the screen, lists
// the question's keys; a row off the screen names none.
static void ShowQuestionKeys(KeyLineSave& save)
{
    if (KeyLineRow < 1 || KeyLineRow > ScreenRows) return;
    save.Row = KeyLineRow;
    std::memcpy(save.Cells, &ScreenChar(1, save.Row), sizeof save.Cells);
    for (int column = 1; column <= ScreenColumns; ++column) {
        const size_t index = size_t(column - 1);
        ScreenChar(column, save.Row) = index < YesNoKeyLine.size() ? uint8_t(YesNoKeyLine[index]) : uint8_t(' ');
        ScreenAttr(column, save.Row) = KeyLineAttribute;
    }
}

static void RestoreKeyLine(const KeyLineSave& save)
{
    if (save.Row != 0) std::memcpy(&ScreenChar(1, save.Row), save.Cells, sizeof save.Cells);
}

bool AskYesNo(const ShortString& prompt, uint8_t helpTopic)
{
    const uint8_t savedAttribute = CurrentAttribute;
    const int savedColumn = CursorColumn();
    const int savedRow = CursorRow();
    SetCursorVisible(false);
    MessageBoxSave save;
    SaveMessageBoxArea(save);
    KeyLineSave keyLine;
    ShowQuestionKeys(keyLine);

    DrawMessageBox(YesNoFrameColour);
    MoveCursor(27, 11);
    WriteText(prompt);
    EndLine();
    MoveCursor(27, 13);
    WriteText("  <Y>es    <N>o     F1=Help");
    EndLine();

    bool answer = false;
    bool answered = false;
    while (!answered) {
        if (!KeyWaiting()) continue;
        const uint8_t key = ReadKeyByte();
        if (key == 'Y' || key == 'y') {
            answer = true;
            answered = true;
        } else if (key == 'N' || key == 'n') {
            answer = false;
            answered = true;
        } else if (key == 0 && ReadKeyByte() == ScanF1) {
            // The help viewer puts the whole screen back, the box with it.
            ShowHelp(helpTopic);
        }
    }

    RestoreMessageBoxArea(save);
    RestoreKeyLine(keyLine);
    CurrentAttribute = savedAttribute;
    SetCursorVisible(true);
    MoveCursor(savedColumn, savedRow);
    return answer;
}

bool AskYesNo(std::string_view prompt, uint8_t helpTopic) { return AskYesNo(MakeString(prompt), helpTopic); }
