#include "toolkit/screen/yes_no_box.h"

#include "console/console.h"
#include "console/host/key_codes.h"
#include "toolkit/screen/help_viewer.h"
#include "toolkit/screen/message_box.h"
#include "toolkit/screen/screen_access.h"

constexpr uint8_t YesNoFrameColour = 10;  // light green

bool AskYesNo(const ShortString& prompt, uint8_t helpTopic)
{
    const uint8_t savedAttribute = CurrentAttribute;
    const int savedColumn = CursorColumn();
    const int savedRow = CursorRow();
    SetCursorVisible(false);
    MessageBoxSave save;
    SaveMessageBoxArea(save);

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
    CurrentAttribute = savedAttribute;
    SetCursorVisible(true);
    MoveCursor(savedColumn, savedRow);
    return answer;
}

bool AskYesNo(std::string_view prompt, uint8_t helpTopic) { return AskYesNo(MakeString(prompt), helpTopic); }
