#pragma once
// A round's start for the game's tests: the playfield's border as the title
// screen leaves it, the constant tables filled, and helpers that place bugs
// and pin down the random draws of a turn.

#include <initializer_list>

#include "game/bug_movement.h"
#include "game/game_state.h"
#include "game/player.h"
#include "game/program_start.h"
#include "game/round_loop.h"
#include "game/spray.h"
#include "tests/support/program_fixture.h"
#include "toolkit/screen/frames.h"
#include "toolkit/screen/toolkit_globals.h"

class GameTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        InitBugTables();
        DrawBorder();
    }

    // What the title screen leaves around the playfield: green everywhere,
    // the yellow double frame from (2, 2) to (79, 24).
    static void DrawBorder()
    {
        SetForeground(14);
        SetBackground(2);
        ClearWindow();
        SchemeBackground = 2;
        DrawFrame(14, 2, 2, 79, 24);
        SchemeBackground = 0;
    }

    // SetUpRound with the bugs at the given cells and known timer draws:
    // BorerStart 100 + borer, BorerDuration 30 + duration, BuildStart 200 +
    // build, BreedPeriod 700 + breed, BreedBug 1.
    static void StartRound(std::initializer_list<std::pair<int, int>> bugs, uint16_t borer = 0,
                           uint16_t duration = 0, uint16_t build = 0, uint16_t breed = 0)
    {
        GameState.BugCount = int16_t(bugs.size());
        for (auto [x, y] : bugs) QueueRandom({uint16_t(x - 3), uint16_t(y - 3)});
        QueueRandom({borer, duration, build, breed, 0});
        SetUpRound();
        EXPECT_TRUE(HeadlessHost.RandomQueue.empty());
    }

    // Puts bug i at (x, y), drawn, with the step (dx, dy).
    static void PutBug(int i, int x, int y, int dx = 0, int dy = 0)
    {
        GameState.BugX[i] = int16_t(x);
        GameState.BugY[i] = int16_t(y);
        GameState.BugDX[i] = int16_t(dx);
        GameState.BugDY[i] = int16_t(dy);
        CellChar(x, y) = GameState.BugGlyph[i];
        CellAttr(x, y) = GameState.BugColour[i];
    }

    // The two draws of a turn that change no direction.
    static void QueueSteadyTurn() { QueueRandom({99, 99}); }
};
