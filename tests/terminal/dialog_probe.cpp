// A small program of the dialogs on the terminal host, for the terminal tests
// and for trying the dialogs by hand. It fills the screen with a pattern of
// letters and colours that shows whether a dialog put back every cell, then
// waits for keys:
//
//   m  the message box        a  the yes/no box (F1 shows help topic 2)
//   h  the help page of topic 2                q  ends with 0
//
// After each dialog, row 24 tells what came back and how many dialogs have
// closed ("ANSWER Y 2"). An argument names the directory to look for the help
// file in.

#include <unistd.h>

#include <cstdio>
#include <string>

#include "console/console.h"
#include "tests/terminal/dialog_probe_layout.h"
#include "toolkit/screen/help_viewer.h"
#include "toolkit/screen/message_box.h"
#include "toolkit/screen/screen_access.h"
#include "toolkit/screen/yes_no_box.h"

static void DrawPattern()
{
    for (int row = 1; row <= ScreenRows; ++row) {
        for (int column = 1; column <= ScreenColumns; ++column) {
            ScreenChar(column, row) = DialogProbePatternChar(column, row);
            ScreenAttr(column, row) = DialogProbePatternAttribute(column, row);
        }
    }
    SetForeground(15);
    SetBackground(0);
    MoveCursor(DialogProbeTitleColumn, DialogProbeTitleRow);
    WriteText(DialogProbeTitle);
}

static void ShowStatus(const std::string& text, int dialogsClosed)
{
    SetForeground(15);
    SetBackground(0);
    MoveCursor(1, DialogProbeStatusRow);
    WriteText(std::string(79, ' '));
    MoveCursor(1, DialogProbeStatusRow);
    WriteText(text + " " + std::to_string(dialogsClosed));
    MoveCursor(DialogProbeCursorColumn, DialogProbeCursorRow);
}

int main(int argc, char** argv)
{
    if (argc > 1 && chdir(argv[1]) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    StartConsole();
    SetWindow(1, 1, 80, 25);
    DrawPattern();
    SetCursorVisible(true);
    ShowStatus("READY", 0);

    for (int dialogsClosed = 1;; ++dialogsClosed) {
        const uint8_t key = ReadKeyByte();
        if (key == 'm') {
            ShowMessage("Printer not Ready");
            ShowStatus("MESSAGE CLOSED", dialogsClosed);
        } else if (key == 'a') {
            const bool answer = AskYesNo("Save changes?", DialogProbeHelpTopic);
            ShowStatus(answer ? "ANSWER Y" : "ANSWER N", dialogsClosed);
        } else if (key == 'h') {
            ShowHelp(DialogProbeHelpTopic);
            SetCursorVisible(true);
            ShowStatus("HELP CLOSED", dialogsClosed);
        } else if (key == 'q') {
            ExitProgram(0);
        } else {
            if (key == 0) ReadKeyByte();
            --dialogsClosed;
        }
    }
}
