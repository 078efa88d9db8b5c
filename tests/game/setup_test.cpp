/*
 * Checks what the start of a round leaves behind: where the bugs are placed, how the timers follow
 * from random draws, and which state and screen cells are reset. The first test queues the numbers
 * and calls SetUpRound itself, with the bounds of the draws recorded. The second changes state and
 * screen beforehand and goes through StartRound, so that leftovers would show.
 */
#include "tests/game/game_fixture.h"

namespace {

TEST_F(GameTest, PlacementDrawsAgainWhileAnEarlierBugHasTheSameCell)
{
    GameState.BugCount = 3;
    HeadlessHost.RecordDraws = true;
    // A position is 3 plus each draw, so 10 and 4 give (13, 7). Bug 3 first hits bug 2 and then
    // bug 1, so after a repeated draw the comparison has to start again from the first bug.
    QueueRandom({10, 4,             // bug 1 at (13, 7)
                 10, 4,             // bug 2 lands on bug 1: drawn again
                 10, 5,             // same column, other row: accepted
                 10, 5, 10, 4,      // bug 3 hits bug 2, then bug 1
                 11, 4,             // accepted
                 7, 3, 0, 2, 1});   // the timers
    SetUpRound();
    EXPECT_EQ(GameState.BugX[1], 13);
    EXPECT_EQ(GameState.BugY[1], 7);
    EXPECT_EQ(GameState.BugX[2], 13);
    EXPECT_EQ(GameState.BugY[2], 8);
    EXPECT_EQ(GameState.BugX[3], 14);
    EXPECT_EQ(GameState.BugY[3], 7);
    // Six pairs for the six tries at a column and a row, then five draws for the timers and the
    // breeder.
    const std::vector<uint16_t> bounds = {76, 21, 76, 21, 76, 21, 76, 21, 76, 21, 76, 21, 300, 10, 200, 250, 3};
    EXPECT_EQ(HeadlessHost.DrawBounds, bounds);
    // Each draw is added to a base: 100 + 7, 30 + 3, 200 + 0, 700 + 2 and 1 + 1.
    EXPECT_EQ(GameState.BorerStart, 107);
    EXPECT_EQ(GameState.BorerDuration, 33);
    EXPECT_EQ(GameState.BuildStart, 200);
    EXPECT_EQ(GameState.BreedPeriod, 702);
    EXPECT_EQ(GameState.BreedBug, 2);
    EXPECT_EQ(CharAt(13, 7), ' ') << "bugs are first drawn at their first turn";
}

TEST_F(GameTest, SetUpClearsThePlayfieldKeepsTheBorderAndShowsTheStatusTexts)
{
    // These slots lie far beyond the single bug of the round, to show that the reset does not stop
    // at the bugs in use.
    GameState.BugDX[77] = 1;
    GameState.BugState[99] = BugKilled;
    GameState.BuilderBug = 5;
    GameState.BuildEnd = 300;
    CellChar(10, 10) = 'Q';
    StartRound({{4, 4}});

    for (int row = 3; row <= 23; ++row)
        for (int column = 3; column <= 78; ++column)
            if (column != 40 || row != 12) {
                ASSERT_EQ(CharAt(column, row), ' ');
                ASSERT_EQ(AttrAt(column, row), 0x0F);
            }
    EXPECT_EQ(CharAt(2, 2), 201);
    EXPECT_EQ(CharAt(79, 24), 188);
    EXPECT_EQ(RowChars(1, 60, 67), "WALL OFF");
    EXPECT_EQ(AttrAt(60, 1), 0x2F);
    EXPECT_EQ(RowChars(25, 3, 16), "ESCAPE to Exit");
    EXPECT_EQ(RowChars(25, 57, 71), "Spray left:  15");
    EXPECT_EQ(AttrAt(57, 25), 0x2E);
    EXPECT_EQ(AttrAt(70, 25), 0x2F);
    EXPECT_EQ(RowChars(1, 74, 80), std::string(7, ' ')) << "no food text at round start";
    EXPECT_EQ(CharAt(40, 12), 0xDB);
    EXPECT_EQ(AttrAt(40, 12), 0x0F) << "the cursor does not blink until its first move";
    EXPECT_FALSE(HeadlessHost.CursorVisible);
    EXPECT_EQ(GameState.BugDX[77], 0);
    EXPECT_EQ(GameState.BugState[99], BugNormal);
    EXPECT_EQ(GameState.BuilderBug, 0);
    EXPECT_EQ(GameState.BuildEnd, 0);
    EXPECT_EQ(GameState.SprayLeft, 15);
    EXPECT_TRUE(GameState.BoringEnabled);
    EXPECT_EQ(GameState.LastKey, 1);
    EXPECT_EQ(GameState.FoodPhase, 1);
    EXPECT_EQ(GameState.FoodGlyphs[4], 0x46);
}

}  // namespace
