/*
 * Checks the timers that advance at the end of a tick and the order of events within a tick. One
 * group calls FinishTick directly with queued random numbers, so that the borer, building, food
 * and breeding state can be followed tick by tick. The other tests play through PlayTick or
 * PlayRound and watch the pauses. A turn ends with the slow-down pause, which gives them a place
 * to count turns, type Escape or stop the run. Queued numbers must stand in the order in which the
 * game draws them.
 */
#include "tests/game/game_fixture.h"

namespace {

class RoundTimers : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        StartRound({{10, 20}, {30, 8}}, 5, 2, 10, 0);  // borer at 105 for 32, building at 210
        // Recording starts after the round is set up, so the draws of the set-up do not appear in
        // DrawBounds.
        HeadlessHost.RecordDraws = true;
    }
    static void FinishTicks(int count)
    {
        for (int i = 0; i < count; ++i) FinishTick();
    }
};

TEST_F(RoundTimers, ABorerStartsAtItsTickBlinksInTheStatusRowAndEndsAfterItsDuration)
{
    QueueRandom({1});
    // The timer starts at 1, so 103 ticks bring it to 104 and the next one to the start at 105.
    // The queued 1 picks bug 1 + 1 = 2.
    FinishTicks(103);
    EXPECT_EQ(GameState.BorerBug, 0);
    FinishTick();
    EXPECT_EQ(GameState.BorerTicks, 105);
    EXPECT_EQ(GameState.BorerBug, 2);
    EXPECT_EQ(RowChars(1, 10, 21), "BORER ACTIVE");
    EXPECT_EQ(AttrAt(10, 1), 0xAC) << "blinking light red on green";

    // The borer ends at 105 + 32 = 137. Then 250 + 299 = 549 becomes the next start and 30 + 9 =
    // 39 the next duration.
    QueueRandom({299, 9});
    FinishTicks(31);
    EXPECT_EQ(GameState.BorerBug, 2);
    FinishTick();
    EXPECT_EQ(GameState.BorerBug, 0);
    EXPECT_EQ(GameState.BorerTicks, 1);
    EXPECT_EQ(GameState.BorerStart, 549);
    EXPECT_EQ(GameState.BorerDuration, 39);
    EXPECT_EQ(RowChars(1, 10, 21), std::string(12, ' '));
    EXPECT_EQ(AttrAt(10, 1), 0xAC) << "the blanks are in the current colours";
}

TEST_F(RoundTimers, WithBoringDisabledTheBorerTimerIsHeldAtOne)
{
    GameState.BoringEnabled = false;
    GameState.BuildStart = 30000;  // no building draws in between
    // A timer that kept counting while boring is off would be far past 105 by now, and switching
    // on would miss the start.
    FinishTicks(2000);
    EXPECT_EQ(GameState.BorerTicks, 1);
    EXPECT_EQ(GameState.BorerBug, 0);
    EXPECT_EQ(RowChars(1, 10, 21), std::string(12, ' '));
    GameState.BoringEnabled = true;
    QueueRandom({0});
    FinishTicks(104);
    EXPECT_EQ(GameState.BorerBug, 1) << "the BorerStart drawn before still holds";
}

TEST_F(RoundTimers, BuildingRunsTwelveToTwentyFourTicksThenWaitsAgain)
{
    GameState.BoringEnabled = false;
    // The draws 1 and 12 choose bug 2 and the longest period, which ends at 210 + 12 + 12 = 234.
    QueueRandom({1, 12});
    FinishTicks(209);
    EXPECT_EQ(GameState.BuildTicks, 210);
    EXPECT_EQ(GameState.BuilderBug, 2);
    EXPECT_EQ(GameState.BuildEnd, 234);
    QueueRandom({199});
    FinishTicks(24);
    EXPECT_EQ(GameState.BuilderBug, 0);
    EXPECT_EQ(GameState.BuildTicks, 1);
    EXPECT_EQ(GameState.BuildEnd, 0);
    EXPECT_EQ(GameState.BuildStart, 399);
    EXPECT_EQ(HeadlessHost.DrawBounds, (std::vector<uint16_t>{2, 13, 200}))
        << "a builder of the two, 12 to 24 ticks of building, a wait of 200 to 399";
}

TEST_F(RoundTimers, TheBuilderIsNeverAKilledBug)
{
    GameState.BoringEnabled = false;
    GameState.BugState[1] = BugKilled;
    // The first two draws hit the killed bug 1 and are repeated, the 1 gives bug 2, and the last 0
    // gives the shortest period, 210 + 12 = 222.
    QueueRandom({0, 0, 1, 0});
    FinishTicks(209);
    EXPECT_EQ(GameState.BuilderBug, 2);
    EXPECT_EQ(GameState.BuildEnd, 222);
}

TEST_F(RoundTimers, WithEveryBugKilledTheBuildingPeriodIsSkipped)
{
    GameState.BoringEnabled = false;
    GameState.BugState[1] = BugKilled;
    GameState.BugState[2] = BugKilled;
    HeadlessHost.DrawBounds.clear();
    // No builder may be drawn here, since repeating the draw until a living bug came up would
    // never end. The one draw sets the next wait, 200 + 37 = 237.
    QueueRandom({37});
    FinishTicks(209);
    EXPECT_EQ(GameState.BuilderBug, 0);
    EXPECT_EQ(GameState.BuildTicks, 1);
    EXPECT_EQ(GameState.BuildEnd, 0);
    EXPECT_EQ(GameState.BuildStart, 237);
    EXPECT_EQ(HeadlessHost.DrawBounds, (std::vector<uint16_t>{200}));
}

TEST_F(RoundTimers, TheFoodGlyphsCycleAtTheCursorKeepingItsAttribute)
{
    GameState.FoodOn = true;
    CellAttr(40, 12) = 0x8F;
    std::string glyphs;
    // Four glyphs make a cycle, so six ticks also show the step from the last back to the first.
    for (int i = 0; i < 6; ++i) {
        FinishTick();
        glyphs += char(CharAt(40, 12));
        EXPECT_EQ(AttrAt(40, 12), 0x8F);
    }
    // The literal is split because F is a hexadecimal digit and would otherwise be read as part of
    // the escape before it.
    EXPECT_EQ(glyphs, "\xBB\xBC\xC8" "F\xBB\xBC");
}

TEST_F(RoundTimers, TheBreedingCounterIsSixteenBitsAndWraps)
{
    GameState.BoringEnabled = false;
    // The largest 16-bit value, so a single tick shows the wrap. A wider field would give 32768.
    GameState.BreedTicks = 32767;
    FinishTick();
    EXPECT_EQ(GameState.BreedTicks, -32768);
}

TEST_F(GameTest, EveryTurnPausesForItsPollsAndThenForTheSlowDown)
{
    StartRound({{40, 10}, {20, 15}});
    GameState.SlowDown = 3;
    std::vector<unsigned> pauses;
    HeadlessHost.WaitHook = [&](HeadlessWait kind, unsigned ms) {
        if (kind == HeadlessWait::Delay) pauses.push_back(ms);
    };
    // A turn takes its own draws first and then one for the polls, so the queue is filled in that
    // order. It must be empty at the end, or the turns drew fewer numbers than expected.
    QueueSteadyTurn();
    QueueRandom({2});  // three polls
    QueueSteadyTurn();
    QueueRandom({0});  // one poll
    EXPECT_FALSE(PlayTick());
    EXPECT_TRUE(HeadlessHost.RandomQueue.empty());
    EXPECT_EQ(pauses, (std::vector<unsigned>{1, 1, 1, 3, 1, 3}));
}

// Counts finished bug turns: every turn ends with the slow-down pause.
class RoundPlay : public GameTest {
protected:
    int turns = 0;
    std::function<void()> atTurnEnd;
    void SetUp() override
    {
        GameTest::SetUp();
        HeadlessHost.WaitHook = [this](HeadlessWait kind, unsigned ms) {
            // A turn's end is recognised by the length of its pause alone. Polls pause for 1 ms,
            // so SlowDown must not be 1 in these tests, or polls would count as turns.
            if (kind != HeadlessWait::Delay || ms != GameState.SlowDown) return;
            ++turns;
            if (atTurnEnd) atTurnEnd();
        };
    }
};

TEST_F(RoundPlay, EscapeWhileTheThirdOfTenBugsPollsEndsTheRoundAtOnce)
{
    GameState.BugCount = 10;
    SeedRandom(11);
    atTurnEnd = [this] {
        if (turns == 2) TypeKey(27);
    };
    EXPECT_EQ(RunHeadless(PlayRound), HeadlessReturned);
    EXPECT_EQ(turns, 2) << "bug 3's turn never reaches its pause";
    EXPECT_EQ(GameState.BorerTicks, 1) << "the tick was not finished";
    EXPECT_EQ(GameState.BuildTicks, 1);
    for (int row = 1; row <= 25; ++row) ASSERT_EQ(RowChars(row), std::string(80, ' '));
    EXPECT_EQ(AttrAt(1, 1), CurrentAttribute);
    EXPECT_TRUE(HeadlessHost.CursorVisible);
    EXPECT_EQ(CurrentWindow().Bottom, 25);
}

TEST_F(RoundPlay, EscapeLeavesTheLaterBugsOfTheTickUnmoved)
{
    GameState.BugCount = 10;
    SeedRandom(5);
    // Bugs are numbered from 1, so ten bugs need eleven slots and slot 0 stays unused.
    int16_t startX[11] = {};
    atTurnEnd = [&] {
        if (turns == 1) std::copy(GameState.BugX, GameState.BugX + 11, startX);
        if (turns == 2) {
            TypeKey(27);
            // Stopping here keeps the screen for the checks below, whereas a round that returns
            // clears it.
            StopHeadless();
        }
    };
    RunHeadless(PlayRound);
    for (int i = 4; i <= 10; ++i) {
        EXPECT_EQ(GameState.BugX[i], startX[i]);
        EXPECT_EQ(CharAt(GameState.BugX[i], GameState.BugY[i]), ' ') << "bug " << i << " never drawn";
    }
    EXPECT_NE(CharAt(GameState.BugX[1], GameState.BugY[1]), ' ');
}

TEST_F(RoundPlay, OneBugIsBreederBuilderAndBorerAndFirstMultipliesAtTheBreedPeriod)
{
    GameState.BugCount = 1;
    // The first two numbers place the bug at (33, 13), and the other five set the timers and the
    // breeder.
    QueueRandom({30, 10, 0, 0, 0, 0, 0});  // borer at 100, building at 200, breeding at 700
    SeedRandom(2);
    bool sawBuilder = false;
    bool sawBorer = false;
    atTurnEnd = [&] {
        // Both roles may be over again by turn 700, so they are remembered when seen.
        sawBuilder = sawBuilder || GameState.BuilderBug == 1;
        sawBorer = sawBorer || GameState.BorerBug == 1;
        if (GameState.BugCount == 2) StopHeadless();
    };
    EXPECT_EQ(RunHeadless(PlayRound), HeadlessStopped);
    EXPECT_EQ(turns, 700);
    EXPECT_TRUE(sawBuilder);
    EXPECT_TRUE(sawBorer);
    EXPECT_EQ(GameState.BreedBug >= 1 && GameState.BreedBug <= 2, true);
}

TEST_F(RoundPlay, ANewbornTakesItsFirstTurnInTheNextTick)
{
    GameState.BugCount = 1;
    QueueRandom({30, 10, 0, 0, 0, 0, 0});
    SeedRandom(4);
    // The value -1 means that no birth has been seen yet, so only the first turn with two bugs is
    // recorded.
    int turnsAtBirth = -1;
    atTurnEnd = [&] {
        if (GameState.BugCount == 2 && turnsAtBirth < 0) turnsAtBirth = turns;
        if (turnsAtBirth > 0 && turns == turnsAtBirth + 2) StopHeadless();
    };
    RunHeadless(PlayRound);
    EXPECT_EQ(turnsAtBirth, 700) << "the tick of the birth still has one turn";
}

}  // namespace
