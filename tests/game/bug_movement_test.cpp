#include "tests/game/game_fixture.h"

namespace {

class BugTurn : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        StartRound({{40, 10}});
        GameState.BreedTicks = 2;  // no birth unless a test wants one
    }
};

struct BounceCase {
    int X, Y, DX, DY;
    int Roll;   // RandomBelow(40) for columns, RandomBelow(20) for rows; -1: no bounce, no draw
    int EndDX, EndDY;
};

class Bounces : public BugTurn, public ::testing::WithParamInterface<BounceCase> {};

TEST_P(Bounces, AnEdgeTurnsTheStepBackOrStopsIt)
{
    const BounceCase& c = GetParam();
    PutBug(1, c.X, c.Y, c.DX, c.DY);
    QueueSteadyTurn();
    if (c.Roll >= 0) QueueRandom({uint16_t(c.Roll)});
    StepBug(1);
    EXPECT_TRUE(HeadlessHost.RandomQueue.empty());
    EXPECT_EQ(GameState.BugDX[1], c.EndDX);
    EXPECT_EQ(GameState.BugDY[1], c.EndDY);
    EXPECT_EQ(GameState.BugX[1], c.X + c.EndDX);
    EXPECT_EQ(GameState.BugY[1], c.Y + c.EndDY);
    EXPECT_EQ(CharAt(GameState.BugX[1], GameState.BugY[1]), 'x');
}

INSTANTIATE_TEST_SUITE_P(Edges, Bounces,
                         ::testing::Values(BounceCase{3, 10, -1, 0, 24, 1, 0},   // 40 %: turned
                                           BounceCase{3, 10, -1, 0, 23, 0, 0},   // 60 %: stopped
                                           BounceCase{78, 10, 1, 0, 39, -1, 0},
                                           BounceCase{78, 10, 1, 0, 0, 0, 0},
                                           BounceCase{30, 3, 0, -1, 13, 0, 1},   // 35 %: turned
                                           BounceCase{30, 3, 0, -1, 12, 0, 0},   // 65 %: stopped
                                           BounceCase{30, 23, 0, 1, 19, 0, -1},
                                           BounceCase{30, 23, 0, 1, 0, 0, 0},
                                           // One cell short of an edge the step stands: the
                                           // bugs reach columns 3 and 78 and rows 3 and 23.
                                           BounceCase{4, 10, -1, 0, -1, -1, 0},
                                           BounceCase{77, 10, 1, 0, -1, 1, 0},
                                           BounceCase{30, 4, 0, -1, -1, 0, -1},
                                           BounceCase{30, 22, 0, 1, -1, 0, 1}),
                         [](const ::testing::TestParamInfo<BounceCase>& info) {
                             const BounceCase& c = info.param;
                             auto step = [](int d) { return d < 0 ? "Back" : d > 0 ? "On" : "Still"; };
                             return "At" + std::to_string(c.X) + "x" + std::to_string(c.Y) + "Going" + step(c.DX) +
                                    step(c.DY) + (c.Roll < 0 ? "NoRoll" : "Roll" + std::to_string(c.Roll));
                         });

TEST_F(BugTurn, BothEdgesOfACornerBounceWithADrawEach)
{
    PutBug(1, 3, 23, -1, 1);
    QueueSteadyTurn();
    QueueRandom({30, 15});
    StepBug(1);
    EXPECT_EQ(GameState.BugX[1], 4);
    EXPECT_EQ(GameState.BugY[1], 22);
}

// The draws of a turn's two random changes: the column's roll, then its new
// step and its nudge roll when the roll is below 10; then the row's the same.
struct ChangeCase {
    const char* Name;
    int X, Y;
    std::vector<uint16_t> Rolls;
    int EndDX, EndDY;
};

const ChangeCase ChangeCases[] = {
    // The bug starts with the step (1, 1); a step no change draws stays.
    {"LeftEdgeNudgesRight", 4, 12, {9, 0, 66, 99}, 1, 1},
    {"ANudgeNeedsARollAbove65", 4, 12, {9, 0, 65, 99}, -1, 1},
    {"NoNudgeFromColumnFive", 5, 12, {9, 0, 66, 99}, -1, 1},
    {"RightEdgeNudgesLeft", 77, 12, {9, 2, 66, 99}, -1, 1},
    {"NoNudgeFromColumn76", 76, 12, {9, 2, 66, 99}, 1, 1},
    {"TopEdgeNudgesDown", 40, 4, {99, 9, 0, 66}, 1, 1},
    {"NoNudgeFromRowFive", 40, 5, {99, 9, 0, 66}, 1, -1},
    {"BottomEdgeNudgesUp", 40, 22, {99, 9, 2, 66}, 1, -1},
    {"NoNudgeFromRow21", 40, 21, {99, 9, 2, 66}, 1, 1},
    {"BothNearACorner", 4, 22, {9, 0, 66, 9, 2, 65}, 1, 1},
    {"ARollOfTenChangesNothing", 40, 12, {10, 10}, 1, 1},
    {"ARollOfNineStopsTheBug", 40, 12, {9, 1, 9, 1}, 0, 0},
};

void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.Name; }

class RandomChanges : public BugTurn, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(RandomChanges, TakeOneTurnInTenAndNudgeAwayFromTheNearEdges)
{
    const ChangeCase& c = GetParam();
    PutBug(1, c.X, c.Y, 1, 1);
    HeadlessHost.RandomQueue.assign(c.Rolls.begin(), c.Rolls.end());
    StepBug(1);
    EXPECT_TRUE(HeadlessHost.RandomQueue.empty());
    EXPECT_EQ(GameState.BugDX[1], c.EndDX);
    EXPECT_EQ(GameState.BugDY[1], c.EndDY);
    EXPECT_EQ(GameState.BugX[1], c.X + c.EndDX);
    EXPECT_EQ(GameState.BugY[1], c.Y + c.EndDY);
}

INSTANTIATE_TEST_SUITE_P(Draws, RandomChanges, ::testing::ValuesIn(ChangeCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(BugTurn, TheSearchTriesTheNinePairsInItsOrderAndTakesTheFirstBlank)
{
    // sy = -1, sx = +1: (1,-1) (-1,-1) (0,-1) (1,1) (-1,1) (0,1) (1,0) (-1,0) (0,0)
    const std::pair<int, int> order[] = {{1, -1}, {-1, -1}, {0, -1}, {1, 1}, {-1, 1},
                                         {0, 1},  {1, 0},   {-1, 0}, {0, 0}};
    for (int blocked = 0; blocked <= 8; ++blocked) {
        SetUp();
        PutBug(1, 40, 10, 1, 0);
        CellChar(41, 10) = 0xDB;  // the bug's own way is walled
        for (int k = 0; k < blocked; ++k) CellChar(40 + order[k].first, 10 + order[k].second) = 0xDB;
        QueueSteadyTurn();
        QueueRandom({0, 1});
        StepBug(1);
        // The bug's own way, (1, 0), is walled whatever else is.
        const int chosen = blocked == 6 ? 7 : blocked;
        const auto [dx, dy] = order[chosen];
        EXPECT_EQ(GameState.BugDX[1], dx) << blocked << " pairs blocked";
        EXPECT_EQ(GameState.BugDY[1], dy) << blocked << " pairs blocked";
        EXPECT_EQ(CharAt(40 + dx, 10 + dy), 'x');
    }
}

TEST_F(BugTurn, ABoxedInBugStandsStillAndIsRedrawnAndTheOtherSignsSearchMirrored)
{
    PutBug(1, 40, 10, -1, 1);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx != 0 || dy != 0) CellChar(40 + dx, 10 + dy) = 0xDB;
    QueueSteadyTurn();
    QueueRandom({1, 0});
    StepBug(1);
    EXPECT_EQ(GameState.BugDX[1], 0);
    EXPECT_EQ(GameState.BugDY[1], 0);
    EXPECT_EQ(CharAt(40, 10), 'x');
    EXPECT_EQ(AttrAt(40, 10), 15);

    CellChar(39, 11) = ' ';  // sy = +1, sx = -1: the first pair tried
    QueueSteadyTurn();
    QueueRandom({1, 0});
    PutBug(1, 40, 10, 1, -1);
    StepBug(1);
    EXPECT_EQ(GameState.BugX[1], 39);
    EXPECT_EQ(GameState.BugY[1], 11);
}

TEST_F(BugTurn, OnlyBlankIsFreeWhateverItsColour)
{
    PutBug(1, 40, 10, 1, 0);
    CellAttr(41, 10) = 0x4E;
    QueueSteadyTurn();
    StepBug(1);
    EXPECT_EQ(GameState.BugX[1], 41);
    EXPECT_EQ(AttrAt(41, 10), 15) << "the bug is drawn in its own colour";
    EXPECT_EQ(AttrAt(40, 10), 15) << "erasing leaves the attribute";
}

TEST_F(BugTurn, TheBorerEntersWallsButNotBugsOrFood)
{
    GameState.BorerBug = 1;
    const struct {
        uint8_t Target;
        bool Enters;
    } cases[] = {{0xDB, true}, {0x58, true}, {' ', true}, {'x', false}, {'o', false},
                 {0xBB, false}, {0x46, false}, {0x10, false}};
    for (const auto& c : cases) {
        PutBug(1, 40, 10, 1, 0);
        CellChar(41, 10) = c.Target;
        QueueSteadyTurn();
        if (!c.Enters) QueueRandom({1, 1});
        StepBug(1);
        EXPECT_TRUE(HeadlessHost.RandomQueue.empty()) << int(c.Target);
        EXPECT_EQ(GameState.BugX[1] == 41 && GameState.BugY[1] == 10, c.Enters) << int(c.Target);
        EXPECT_EQ(AttrAt(GameState.BugX[1], GameState.BugY[1]), 15 | 0x80) << "the borer blinks";
        CellChar(GameState.BugX[1], GameState.BugY[1]) = ' ';
        CellChar(41, 10) = ' ';
    }
}

TEST_F(BugTurn, WhileABorerIsActiveEveryOtherBugWalksThroughAnything)
{
    GameState.BugCount = 2;
    GameState.BorerBug = 2;
    PutBug(2, 10, 10);
    PutBug(1, 40, 10, 1, 0);
    CellChar(41, 10) = 0xDB;
    QueueSteadyTurn();
    StepBug(1);
    EXPECT_EQ(GameState.BugX[1], 41);
    EXPECT_EQ(CharAt(41, 10), 'x') << "the glyph covers the wall block";
    CellChar(42, 10) = 0x11;
    QueueSteadyTurn();
    StepBug(1);
    EXPECT_EQ(CharAt(41, 10), ' ') << "leaving it makes a hole in the wall";
    EXPECT_EQ(CharAt(42, 10), 'x') << "even another bug is walked over";
}

TEST_F(BugTurn, AKilledBorerStillLetsTheOthersThrough)
{
    GameState.BugCount = 2;
    GameState.BorerBug = 2;
    GameState.BugState[2] = BugKilled;
    PutBug(1, 40, 10, 1, 0);
    CellChar(41, 10) = 0x58;
    QueueSteadyTurn();
    StepBug(1);
    EXPECT_EQ(GameState.BugX[1], 41);
}

TEST_F(BugTurn, TheBuilderLeavesAYellowXOnEveryCellItLeaves)
{
    GameState.BuilderBug = 1;
    PutBug(1, 40, 10, 1, 0);
    for (int turn = 0; turn < 3; ++turn) {
        QueueSteadyTurn();
        StepBug(1);
    }
    for (int column = 40; column <= 42; ++column) {
        EXPECT_EQ(CharAt(column, 10), 'X');
        EXPECT_EQ(AttrAt(column, 10), 0x0E);
    }
    EXPECT_EQ(CharAt(43, 10), 'x');
}

TEST_F(BugTurn, AKilledBugMovesUnseenAndNeitherBuildsNorErases)
{
    GameState.BuilderBug = 1;
    GameState.BugState[1] = BugKilled;
    GameState.BugX[1] = 40;
    GameState.BugY[1] = 10;
    GameState.BugDX[1] = 1;
    CellChar(40, 10) = 0xDB;
    QueueSteadyTurn();
    StepBug(1);
    EXPECT_EQ(CharAt(40, 10), 0xDB) << "not erased, no X built";
    EXPECT_EQ(CharAt(41, 10), ' ') << "not drawn";
    EXPECT_EQ(GameState.BugX[1], 41);

    CellChar(42, 10) = 0xDB;
    QueueSteadyTurn();
    QueueRandom({0, 0});
    StepBug(1);
    EXPECT_EQ(GameState.BugX[1], 40) << "it still searches for a blank";
    EXPECT_EQ(GameState.BugY[1], 9);
    EXPECT_EQ(CharAt(40, 9), ' ');
}

TEST_F(BugTurn, AResistantBugDrawsANewDirectionThatIsNeverStandingStill)
{
    GameState.BugState[1] = BugResistant;
    PutBug(1, 40, 10, 0, 0);
    QueueSteadyTurn();
    QueueRandom({1, 1, 1, 1, 2, 0});
    StepBug(1);
    EXPECT_EQ(GameState.BugDX[1], 1);
    EXPECT_EQ(GameState.BugDY[1], -1);
    EXPECT_EQ(GameState.BugY[1], 9);
}

TEST_F(BugTurn, TheFoodPullsTowardTheCursorFifteenPercentOfTurns)
{
    GameState.FoodOn = true;
    PutBug(1, 50, 20, -1, 0);
    QueueSteadyTurn();
    QueueRandom({2});
    StepBug(1);
    EXPECT_EQ(GameState.BugDX[1], -1);
    EXPECT_EQ(GameState.BugDY[1], -1);
    QueueSteadyTurn();
    QueueRandom({3});
    GameState.BugDX[1] = 1;
    GameState.BugDY[1] = 0;
    StepBug(1);
    EXPECT_EQ(GameState.BugDX[1], 1) << "no pull this turn";

    // Left of the cursor and below it: each axis takes its own sign.
    PutBug(1, 30, 20, 0, 0);
    QueueSteadyTurn();
    QueueRandom({0});
    StepBug(1);
    EXPECT_EQ(GameState.BugDX[1], 1);
    EXPECT_EQ(GameState.BugDY[1], -1);
    EXPECT_EQ(GameState.BugX[1], 31);
    EXPECT_EQ(GameState.BugY[1], 19);
}

TEST_F(BugTurn, AMultiplyingBugDrawsItsNewbornOnItsOwnCell)
{
    GameState.BreedTicks = GameState.BreedPeriod;
    GameState.BuilderBug = 1;
    PutBug(1, 40, 10, 1, 0);
    QueueSteadyTurn();
    QueueRandom({3, 1});
    HeadlessHost.RecordDraws = true;
    StepBug(1);
    EXPECT_EQ(HeadlessHost.DrawBounds, (std::vector<uint16_t>{100, 100, 250, 2}))
        << "the next period is 700 to 949 ticks, the next breeder one of the two";
    EXPECT_EQ(GameState.BugCount, 2);
    EXPECT_EQ(GameState.BugX[2], 40);
    EXPECT_EQ(GameState.BugY[2], 10);
    EXPECT_EQ(CharAt(40, 10), 0x11) << "drawn over the builder's X";
    EXPECT_EQ(AttrAt(40, 10), 3);
    EXPECT_EQ(CharAt(41, 10), 'x');
    EXPECT_EQ(GameState.BreedTicks, 1);
    EXPECT_EQ(GameState.BreedPeriod, 703);
    EXPECT_EQ(GameState.BreedBug, 2);
    EXPECT_EQ(GameState.BugDX[2], 0);
    EXPECT_EQ(GameState.BugState[2], BugNormal);
}

TEST_F(BugTurn, TheNextBreederIsNeverAKilledBug)
{
    GameState.BugCount = 3;
    GameState.BugState[1] = BugKilled;
    GameState.BugState[3] = BugKilled;
    GameState.BreedTicks = GameState.BreedPeriod;
    GameState.BugX[1] = 40;
    GameState.BugY[1] = 10;
    QueueSteadyTurn();
    QueueRandom({0, 0, 2, 1});  // breeders 1 and 3 are killed and drawn again; 2 lives
    StepBug(1);
    EXPECT_EQ(GameState.BugCount, 4);
    EXPECT_EQ(CharAt(40, 10), '+') << "a killed breeder still multiplies, and its newborn is seen";
    EXPECT_EQ(AttrAt(40, 10), 13);
    EXPECT_EQ(GameState.BreedBug, 2);
}

TEST_F(BugTurn, AStandingParentIsRedrawnOverItsNewborn)
{
    GameState.BreedTicks = GameState.BreedPeriod;
    PutBug(1, 40, 10, 0, 0);
    QueueSteadyTurn();
    QueueRandom({0, 0});
    StepBug(1);
    EXPECT_EQ(CharAt(40, 10), 'x');
    EXPECT_EQ(GameState.BugX[2], GameState.BugX[1]);
}

TEST_F(BugTurn, AHundredBugsAddNothingMore)
{
    GameState.BugCount = 100;
    GameState.BreedTicks = GameState.BreedPeriod;
    PutBug(1, 40, 10, 0, 0);
    QueueSteadyTurn();
    StepBug(1);
    EXPECT_EQ(GameState.BugCount, 100);
    EXPECT_EQ(GameState.BreedTicks, GameState.BreedPeriod);
    EXPECT_TRUE(HeadlessHost.RandomQueue.empty());
}

TEST(Sign, GivesTheSignOfItsArgument)
{
    EXPECT_EQ(sign(-7), -1);
    EXPECT_EQ(sign(0), 0);
    EXPECT_EQ(sign(74), 1);
}

}  // namespace
