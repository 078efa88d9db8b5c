#include "game/program_start.h"

#include "game/game_state.h"
#include "game/round_loop.h"
#include "game/title_screen.h"
#include "toolkit/screen/screen_access.h"

ProgramRecord Program;

void ResetProgramRecord() { Program = ProgramRecord{}; }

void ExitHandler()
{
    ExitRoutine = Program.SavedExitRoutine;
    CurrentAttribute = Program.StartAttribute;
    SetCursorVisible(true);
    ClearWindow();
}

void RunProgram()
{
    StartConsole();
    Program.SavedExitRoutine = ExitRoutine;
    ExitRoutine = ExitHandler;
    Program.StartAttribute = CurrentAttribute;
    Randomize();
    // Both display kinds show the one cell buffer here, so choosing the
    // monochrome or the colour text buffer changes nothing.
    InitBugTables();
    for (;;) {
        DrawTitleScreen();
        AskBugCount();
        SetCursorVisible(false);
        SetForeground(15);
        if (GameState.BugCount <= 0) ExitProgram(0);
        PlayRound();
    }
}
