// A small program of the console layer for the terminal tests, and a manual
// check of a terminal: it draws frames, every colour pair, blinking text and
// all 256 glyphs, then shows the bytes of every key it reads.
//
//   c  shows or hides the cursor      b  rings the bell
//   q  ends with 0                    Ctrl-C  ends with 255 (Ctrl-Break)
//   m  asks the C++ runtime for more memory than there is
//   w  works the processor without a pause until a limit ends the program
//   p  reads no keys while the file CRAWLY_PROBE_HOLD names exists, as a
//      program busy elsewhere does: what is typed meanwhile waits for it

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "console/console.h"
#include "tests/terminal/probe_layout.h"
#include "toolkit/screen/frames.h"
#include "toolkit/screen/screen_access.h"
#include "toolkit/screen/toolkit_globals.h"

constexpr uint8_t ProbeBlinkingLightRed = 140;

// Kept where the compiler cannot leave the allocation out.
char* volatile ProbeHoard = nullptr;

static void WriteAt(int column, int row, std::string_view text)
{
    MoveCursor(column, row);
    WriteText(text);
}

static void DrawGlyphBlock()
{
    for (int code = 0; code < 256; ++code) {
        const int column = ProbeGlyphLeft + code % 32;
        const int row = ProbeGlyphTop + code / 32;
        // Straight into the cells: through WriteText the control codes would
        // ring, move or wrap instead of showing their glyphs.
        ScreenChar(column, row) = uint8_t(code);
        ScreenAttr(column, row) = ProbeGlyphAttribute;
    }
}

static void DrawColourGrid()
{
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    for (int background = 0; background < 8; ++background) {
        for (int foreground = 0; foreground < 16; ++foreground) {
            SetForeground(uint8_t(foreground));
            SetBackground(uint8_t(background));
            WriteAt(ProbeColourLeft + foreground, ProbeColourTop + background,
                    std::string_view(&hexDigits[foreground], 1));
        }
    }
}

static void DrawLabels()
{
    SetForeground(15);
    SetBackground(0);
    WriteAt(ProbeLabelColumn, ProbeTitleRow, "CONSOLE PROBE");
    WriteAt(ProbeLabelColumn, ProbeDisplayRow, IsMonochrome() ? "MONO" : "COLOUR");
    SetForeground(ProbeBlinkingLightRed);
    WriteAt(ProbeLabelColumn, ProbeBlinkRow, "BLINK");
    SetForeground(7);
    SetBackground(0);
    WriteAt(ProbeLabelColumn, 7, "c cursor  b bell  q quit  ^C break");
    WriteAt(ProbeCursorColumn - 8, ProbeCursorRow, "cursor>");
    WriteAt(1, ProbeKeyRow, "KEY");
}

static void ParkCursor() { MoveCursor(ProbeCursorColumn, ProbeCursorRow); }

static void DrawProbeScreen()
{
    SetForeground(7);
    SetBackground(0);
    SetWindow(1, 1, 80, 25);
    ClearWindow();

    SchemeBackground = ProbeFrameBackground;
    DrawFrame(ProbeFrameColour, ProbeFrameLeft, ProbeFrameTop, ProbeFrameRight, ProbeFrameBottom);
    SchemeBackground = ProbeCornersBackground;
    DrawFrame(ProbeCornersColour, ProbeCornersLeft, ProbeCornersTop, ProbeCornersLeft + 1,
              ProbeCornersTop + 1);
    SchemeBackground = 0;

    DrawGlyphBlock();
    DrawColourGrid();
    DrawLabels();
    SetCursorVisible(true);
    ParkCursor();
}

// "KEY 97" for a plain key, "KEY 0 72" for an extended one, and how many keys
// came so far, so that a test sending the same key twice sees it arrive.
static void ShowKey(const std::string& keyText, int keyCount)
{
    SetForeground(7);
    SetBackground(0);
    MoveCursor(1, ProbeKeyRow);
    WriteText(std::string(79, ' '));
    WriteAt(1, ProbeKeyRow, keyText);
    WriteAt(ProbeCountColumn, ProbeKeyRow, "COUNT " + std::to_string(keyCount));
    ParkCursor();
}

static void HoldWhileTheHoldFileExists()
{
    const char* path = std::getenv("CRAWLY_PROBE_HOLD");
    if (path == nullptr) return;
    while (access(path, F_OK) == 0) DelayMs(5);
}

int main()
{
    StartConsole();
    DrawProbeScreen();

    bool cursorVisible = true;
    for (int keyCount = 1;; ++keyCount) {
        const uint8_t key = ReadKeyByte();
        std::string keyText = "KEY " + std::to_string(key);
        if (key == 0) keyText += " " + std::to_string(ReadKeyByte());
        ShowKey(keyText, keyCount);
        if (key == 'c') {
            cursorVisible = !cursorVisible;
            SetCursorVisible(cursorVisible);
        } else if (key == 'b') {
            WriteChar(7);
        } else if (key == 'q') {
            ExitProgram(0);
        } else if (key == 'p') {
            HoldWhileTheHoldFileExists();
        } else if (key == 'm') {
            // Read at run time, so no compiler judges the size.
            volatile size_t hoardSize = std::numeric_limits<size_t>::max() / 4;
            ProbeHoard = new char[hoardSize];
        } else if (key == 'w') {
            // Under a processor time limit the system ends this with SIGXCPU.
            volatile unsigned long spins = 0;
            for (;;) spins = spins + 1;
        }
    }
}
