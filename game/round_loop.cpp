/*
 * Runs a round as a series of ticks over the shared game record. PlayRound sets up, repeats
 * PlayTick until it reports Escape, then clears the screen. Within a tick the bugs and the
 * keyboard take turns, and FinishTick then advances the counters that start and stop the borer and
 * the builder. Each timer works by comparing a tick counter for equality with a randomly drawn
 * start or end.
 */
#include "game/round_loop.h"

#include "game/bug_movement.h"
#include "game/game_state.h"
#include "game/player.h"
#include "toolkit/screen/screen_access.h"

void PlaceBug(int i)
{
    GameStateRecord& game = GameState;
    bool taken;
    // Columns 3 to 78 and rows 3 to 23 give 1596 cells, far more than the 24 bugs a round can
    // start with, so a free one is soon found.
    do {
        game.BugX[i] = int16_t(RandomBelow(76) + 3);
        game.BugY[i] = int16_t(RandomBelow(21) + 3);
        taken = false;
        for (int j = 1; j < i && !taken; ++j)
            taken = game.BugX[j] == game.BugX[i] && game.BugY[j] == game.BugY[i];
    } while (taken);
}

void SetUpRound()
{
    GameStateRecord& game = GameState;
    SetCursorVisible(false);
    SetForeground(15);
    SetBackground(0);
    // The window is the inside of the frame, so clearing it removes the title's instructions and
    // the prompt but keeps the frame and the status rows.
    SetWindow(3, 3, 78, 23);
    ClearWindow();
    SetWholeScreenWindow();

    for (int i = 1; i <= game.BugCount; ++i) PlaceBug(i);
    game.BorerBug = 0;
    game.LastKey = 1;
    game.WallDrawOn = false;

    WriteStatus(60, 1, 15, "WALL OFF");
    WriteStatus(3, 25, 15, "ESCAPE to Exit");
    WriteStatus(57, 25, 14, "Spray left: ");
    WriteStatus(70, 25, 15, "15");

    game.CursorX = 40;
    game.CursorY = 12;
    CellChar(40, 12) = CellWall;
    CellAttr(40, 12) = 0x0F;

    // Covers all slots, not just those in use, because Multiply takes a new slot without setting
    // its state or direction.
    for (int i = 1; i <= BugSlotCount; ++i) {
        game.BugDX[i] = 0;
        game.BugDY[i] = 0;
        game.BugState[i] = BugNormal;
    }

    game.SprayLeft = 15;
    game.BorerTicks = 1;
    game.BorerStart = int16_t(RandomBelow(300) + 100);
    game.BorerDuration = int16_t(RandomBelow(10) + 30);
    game.BoringEnabled = true;
    game.FoodOn = false;
    game.FoodPhase = 1;
    game.FoodGlyphs[1] = 0xBB;
    game.FoodGlyphs[2] = 0xBC;
    game.FoodGlyphs[3] = 0xC8;
    game.FoodGlyphs[4] = 0x46;
    game.BuildStart = int16_t(RandomBelow(200) + 200);
    game.BuilderBug = 0;
    game.BuildTicks = 1;
    game.BuildEnd = 0;
    game.BreedTicks = 1;
    game.BreedPeriod = int16_t(RandomBelow(250) + 700);
    // Needs BugCount of at least 1; RunProgram ends the program before a round when it is 0.
    game.BreedBug = uint8_t(RandomBelow(uint16_t(game.BugCount)) + 1);
}

void EndBorerPeriod()
{
    GameStateRecord& game = GameState;
    game.BorerBug = 0;
    game.BorerTicks = 1;
    game.BorerStart = int16_t(RandomBelow(300) + 250);
    MoveCursor(10, 1);
    // Twelve blanks, the length of "BORER ACTIVE".
    WriteText("            ");
    EndLine();
    game.BorerDuration = int16_t(RandomBelow(10) + 30);
}

static bool AnyLiveBug()
{
    for (int i = 1; i <= GameState.BugCount; ++i)
        if (GameState.BugState[i] != BugKilled) return true;
    return false;
}

static void RestartBuildingWait()
{
    GameStateRecord& game = GameState;
    game.BuilderBug = 0;
    game.BuildStart = int16_t(RandomBelow(200) + 200);
    game.BuildTicks = 1;
    game.BuildEnd = 0;
}

// With every bug killed there is nobody to build: the building period is
// skipped and the wait for the next one starts at once, so the round never
// hangs waiting for a live bug.
static void AdvanceBuildingTimer()
{
    GameStateRecord& game = GameState;
    if (game.BuildTicks == game.BuildStart) {
        // Without this test the draw below would never end once every bug is killed.
        if (!AnyLiveBug()) {
            RestartBuildingWait();
            return;
        }
        do {
            game.BuilderBug = uint8_t(RandomBelow(uint16_t(game.BugCount)) + 1);
        } while (game.BugState[game.BuilderBug] == BugKilled);
        // Building lasts 12 to 24 ticks: a start of 300 gives an end from 312 to 324.
        game.BuildEnd = int16_t(game.BuildStart + RandomBelow(13) + 12);
    } else if (game.BuildTicks == game.BuildEnd) {
        RestartBuildingWait();
    }
}

void FinishTick()
{
    GameStateRecord& game = GameState;
    game.BorerTicks = int16_t(game.BorerTicks + 1);
    game.BuildTicks = int16_t(game.BuildTicks + 1);
    game.BreedTicks = int16_t(game.BreedTicks + 1);
    // Held at 1, the counter cannot reach BorerStart, which is at least 100.
    if (!game.BoringEnabled) game.BorerTicks = 1;

    AdvanceBuildingTimer();

    if (game.BorerTicks == game.BorerStart && game.BoringEnabled) {
        game.BorerBug = uint8_t(RandomBelow(uint16_t(game.BugCount)) + 1);
        SetForeground(140);
        SetBackground(2);
        MoveCursor(10, 1);
        WriteText("BORER ACTIVE");
        EndLine();
    }
    // With a start of 250 and a duration of 35 the borer appears at tick 250 and ends at tick 285.
    // EndBorerPeriod draws new values for both, so the sum has to be compared before it runs.
    if (game.BorerTicks == game.BorerStart + game.BorerDuration && game.BoringEnabled) EndBorerPeriod();

    if (game.FoodOn) {
        // Changes the character alone, so the cell keeps the cursor's attribute. The phase runs 1,
        // 2, 3, 4 and back to 1, as element 0 of FoodGlyphs is unused.
        CellChar(game.CursorX, game.CursorY) = game.FoodGlyphs[game.FoodPhase];
        game.FoodPhase = uint8_t(game.FoodPhase == 4 ? 1 : game.FoodPhase + 1);
    }
}

static void EndRound()
{
    SetCursorVisible(true);
    SetWholeScreenWindow();
    ClearWindow();
}

bool PlayTick()
{
    const GameStateRecord& game = GameState;
    // Taken once, because StepBug can raise BugCount through Multiply; a newborn gets its first
    // turn in the next tick.
    const int bugsThisTick = game.BugCount;
    for (int i = 1; i <= bugsThisTick; ++i) {
        StepBug(i);
        if (PollKeys()) return true;
        DelayMs(game.SlowDown);
    }
    FinishTick();
    return false;
}

void PlayRound()
{
    SetUpRound();
    while (!PlayTick()) {
    }
    EndRound();
}
