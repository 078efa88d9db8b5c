/*
 * Fires the spray: counts it down, flashes the area by changing attribute bytes, and rolls for the
 * bugs inside between two pauses. The outcome is stored in BugState, which StepBug reads on each
 * bug's next turn.
 */
#include "game/spray.h"

#include "game/game_state.h"

struct SprayRectangle {
    int Left, Right, Top, Bottom;
};

// Cells of the rectangle off the screen are skipped; the cursor's limits keep
// it within rows 2..25 and columns 0..81.
static void ChangeAttributes(const SprayRectangle& area, uint8_t orBits, uint8_t andBits)
{
    for (int row = area.Top; row <= area.Bottom; ++row) {
        if (row < 1 || row > ScreenRows) continue;
        for (int column = area.Left; column <= area.Right; ++column) {
            if (column < 1 || column > ScreenColumns) continue;
            CellAttr(column, row) = uint8_t((CellAttr(column, row) | orBits) & andBits);
        }
    }
}

static void RollForCaughtBugs(const SprayRectangle& area)
{
    GameStateRecord& game = GameState;
    for (int k = 1; k <= game.BugCount; ++k) {
        if (game.BugX[k] < area.Left || game.BugX[k] > area.Right) continue;
        if (game.BugY[k] < area.Top || game.BugY[k] > area.Bottom) continue;
        const int roll = RandomBelow(100);
        // The chance to die is BugCount + 25 in 100: 35% with 10 bugs, certain from 75 on. A
        // higher roll makes even a killed bug resistant, and StepBug then draws it again.
        if (roll < game.BugCount + 25) {
            if (game.BugState[k] != BugResistant) {
                game.BugState[k] = BugKilled;
                // Erased here because StepBug does not blank the cell of a killed bug.
                CellChar(game.BugX[k], game.BugY[k]) = CellBlank;
            }
        } else {
            game.BugState[k] = BugResistant;
        }
    }
}

void SprayBugs()
{
    GameStateRecord& game = GameState;
    if (game.SprayLeft == 0) return;
    game.SprayLeft--;
    SetForeground(15);
    SetBackground(2);
    MoveCursor(70, 25);
    WriteNumber(game.SprayLeft);
    // The blanks remove the old second digit when 10 becomes 9.
    WriteText("   ");

    const SprayRectangle area{game.CursorX - 4, game.CursorX + 4, game.CursorY - 2, game.CursorY + 3};
    ChangeAttributes(area, 0x30, 0xFF);
    DelayMs(130);
    ChangeAttributes(area, 0x70, 0xFF);
    RollForCaughtBugs(area);
    DelayMs(150);
    // Clears the upper four bits and keeps the foreground: 0x0F went to 0x3F, then 0x7F, and
    // returns to 0x0F.
    ChangeAttributes(area, 0x00, 0x0F);
}
