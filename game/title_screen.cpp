/*
 * Paints the title screen from the outside in: the whole screen, the playfield area, two frames,
 * then the instruction box. The outer frame and the top and bottom rows are still in use during
 * the round, since SetUpRound clears just the area between them.
 */
#include "game/title_screen.h"

#include "game/game_state.h"
#include "game/program_start.h"
#include "toolkit/screen/frames.h"
#include "toolkit/screen/screen_access.h"
#include "toolkit/screen/toolkit_globals.h"

// Rows 6 to 20 of the instructions, from column 20; an empty row is a line end alone.
static constexpr std::string_view InstructionLines[15] = {
    "CATCH THE BUGS TO A QUARTER OF THE SCREEN",
    "            IF YOU CAN",
    "",
    "Enter:      turn Wall Draw on/off.",
    "Arrows:     draw  walls (when Wall On )",
    "            erase walls (when Wall Off)",
    " Space:     slow down",
    "   Tab:     disable/enable Boring altogether.",
    "     F:     turn food attractor off/on.",
    "     K:     use bug spray (15 limit)",
    "Escape:    to exit.",
    "",
    "--------   Sometimes the Bugs can bore your wall--",
    "--------   Sometimes the Bugs build walls    -----",
    "--------   Sometimes the Bugs multiply       -----",
};

void DrawTitleScreen()
{
    // Undoes the presses of Space from the round before; SetUpRound leaves this value alone.
    GameState.SlowDown = 0;
    SetCursorVisible(false);

    SetForeground(14);
    SetBackground(2);
    SetWholeScreenWindow();
    ClearWindow();
    MoveCursor(35, 1);
    WriteTextLine("CRAWLYWOBBLERS 3");

    SetBackground(1);
    SetWindow(3, 3, 78, 23);
    ClearWindow();
    SetWholeScreenWindow();

    // Set before each frame and put back to 0 after the second, since it is shared by the toolkit.
    SchemeBackground = 2;
    DrawFrame(14, 2, 2, 79, 24);
    SchemeBackground = 5;
    DrawFrame(9, 18, 5, 72, 21);
    SchemeBackground = 0;

    SetForeground(11);
    SetBackground(5);
    SetWindow(19, 6, 71, 20);
    ClearWindow();
    // The 15 lines fill rows 6 to 20, and the last one ends with a line end too. In a window
    // stopping at row 20 that would scroll the text up, so the window is made taller first.
    SetWindow(20, 6, 80, 25);
    for (std::string_view line : InstructionLines) WriteTextLine(line);

    SetWholeScreenWindow();
    SetBackground(0);
    Program.PromptInsertMode = false;
    SetCursorVisible(true);
}
