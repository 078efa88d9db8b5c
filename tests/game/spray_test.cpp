#include "tests/game/game_fixture.h"

namespace {

class Spray : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        StartRound({{10, 20}});
    }
};

TEST_F(Spray, CatchesExactlyTheBugsInsideTheNineBySixRectangle)
{
    GameState.BugCount = 6;
    PutBug(1, 44, 15);  // right and bottom corner: inside
    PutBug(2, 40, 9);   // three rows above: outside
    PutBug(3, 36, 10);  // left and top corner: inside
    PutBug(4, 35, 12);  // five columns left: outside
    PutBug(5, 45, 12);  // five columns right: outside
    PutBug(6, 40, 16);  // four rows below: outside
    HeadlessHost.RecordDraws = true;
    QueueRandom({0, 99});
    SprayBugs();
    EXPECT_EQ(HeadlessHost.DrawBounds, (std::vector<uint16_t>{100, 100}));
    EXPECT_EQ(GameState.BugState[1], BugKilled);
    EXPECT_EQ(CharAt(44, 15), ' ');
    EXPECT_EQ(GameState.BugState[3], BugResistant);
    EXPECT_EQ(CharAt(36, 10), 0xEA);
    for (int k : {2, 4, 5, 6}) EXPECT_EQ(GameState.BugState[k], BugNormal);
}

TEST_F(Spray, TheKillChanceIsTheBugCountPlusTwentyFivePercent)
{
    const struct {
        int BugCount;
        uint16_t Roll;
        uint8_t State;
    } cases[] = {{1, 25, BugKilled}, {1, 26, BugResistant}, {24, 48, BugKilled}, {24, 49, BugResistant},
                 {75, 99, BugKilled}, {100, 99, BugKilled}};
    for (const auto& c : cases) {
        SetUp();
        GameState.BugCount = int16_t(c.BugCount);
        for (int k = 2; k <= c.BugCount; ++k) GameState.BugX[k] = 70;
        PutBug(1, 40, 12);
        QueueRandom({c.Roll});
        SprayBugs();
        EXPECT_EQ(GameState.BugState[1], c.State) << c.BugCount << " bugs, roll " << c.Roll;
    }
}

TEST_F(Spray, ResistantBugsNeverDieAndKilledOnesComeBackResistantOnAFailedRoll)
{
    GameState.BugCount = 3;
    PutBug(1, 40, 12);
    PutBug(2, 41, 12);
    PutBug(3, 42, 12);
    GameState.BugState[1] = BugResistant;
    GameState.BugState[2] = BugKilled;
    GameState.BugState[3] = BugKilled;
    CellChar(42, 12) = 0xDB;  // a killed bug's cell shows whatever stands there
    QueueRandom({0, 99, 0});
    SprayBugs();
    EXPECT_EQ(GameState.BugState[1], BugResistant);
    EXPECT_EQ(CharAt(40, 12), 'x');
    EXPECT_EQ(GameState.BugState[2], BugResistant);
    EXPECT_EQ(GameState.BugState[3], BugKilled);
    EXPECT_EQ(CharAt(42, 12), ' ') << "a successful roll blanks the cell again";
}

TEST_F(Spray, FlashesCyanThenGreyThenLeavesBlackBackgroundsWithoutBlink)
{
    GameState.CursorY = 22;
    const uint8_t statusAttr = AttrAt(40, 25);
    const uint8_t cursorAttr = uint8_t(AttrAt(40, 22) | 0x80);
    CellAttr(40, 22) = cursorAttr;
    std::vector<std::pair<uint8_t, uint8_t>> seen;
    HeadlessHost.WaitHook = [&](HeadlessWait kind, unsigned) {
        if (kind == HeadlessWait::Delay) seen.emplace_back(AttrAt(40, 25), AttrAt(45, 25));
    };
    SprayBugs();
    ASSERT_EQ(seen.size(), 2U);
    EXPECT_EQ(seen[0].first, statusAttr | 0x30);
    EXPECT_EQ(seen[1].first, statusAttr | 0x70);
    EXPECT_EQ(seen[0].second, statusAttr) << "column 45 is outside the rectangle";
    EXPECT_EQ(AttrAt(40, 25), statusAttr & 0x0F);
    EXPECT_EQ(AttrAt(40, 22), cursorAttr & 0x0F) << "the cursor stops blinking";
    EXPECT_EQ(AttrAt(36, 24) & 0xF0, 0) << "frame cells end black too";
    EXPECT_EQ(HeadlessHost.ClockMs, 280U);
}

// The rectangle reaches past the screen's edges when the cursor stands at
// the playfield's: those cells are skipped, and every cell outside the
// rectangle keeps its attribute through both flashes and the restore.
struct SprayEdgeCase {
    int CursorX, CursorY;
};

class SprayEdges : public Spray, public ::testing::WithParamInterface<SprayEdgeCase> {};

TEST_P(SprayEdges, ChangesOnlyTheRectanglesCellsOnTheScreenPausing130Then150)
{
    const SprayEdgeCase& c = GetParam();
    GameState.CursorX = int16_t(c.CursorX);
    GameState.CursorY = int16_t(c.CursorY);
    for (int row = 1; row <= ScreenRows; ++row)
        for (int column = 1; column <= ScreenColumns; ++column) CellAttr(column, row) = uint8_t(row * 3 + column);
    // The counter's own cells are written afresh.
    auto counter = [](int column, int row) { return row == 25 && column >= 70 && column <= 74; };
    std::array<uint8_t, ScreenBytes> before{};
    std::copy(ScreenCells, ScreenCells + ScreenBytes, before.begin());
    auto inside = [&](int column, int row) {
        return column >= c.CursorX - 4 && column <= c.CursorX + 4 && row >= c.CursorY - 2 && row <= c.CursorY + 3;
    };
    auto expectAttributes = [&](uint8_t orBits, uint8_t andBits, const char* when) {
        for (int row = 1; row <= ScreenRows; ++row) {
            for (int column = 1; column <= ScreenColumns; ++column) {
                if (counter(column, row)) continue;
                uint8_t wanted = before[size_t(CellOffset(column, row) + 1)];
                if (inside(column, row)) wanted = uint8_t((wanted | orBits) & andBits);
                ASSERT_EQ(AttrAt(column, row), wanted) << when << ", cell " << column << "," << row;
            }
        }
    };
    std::vector<unsigned> pauses;
    HeadlessHost.WaitHook = [&](HeadlessWait kind, unsigned ms) {
        if (kind != HeadlessWait::Delay) return;
        pauses.push_back(ms);
        if (pauses.size() == 1) expectAttributes(0x30, 0xFF, "first flash");
        if (pauses.size() == 2) expectAttributes(0x70, 0xFF, "second flash");
    };
    SprayBugs();
    EXPECT_EQ(pauses, (std::vector<unsigned>{130, 150}));
    expectAttributes(0x00, 0x0F, "restored");
    for (int row = 1; row <= ScreenRows; ++row) {
        for (int column = 1; column <= ScreenColumns; ++column) {
            if (counter(column, row)) continue;
            ASSERT_EQ(CharAt(column, row), before[size_t(CellOffset(column, row))]) << column << "," << row;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cursor, SprayEdges,
                         ::testing::Values(SprayEdgeCase{40, 12}, SprayEdgeCase{4, 4}, SprayEdgeCase{77, 4},
                                           SprayEdgeCase{4, 22}, SprayEdgeCase{77, 22}),
                         [](const auto& info) {
                             return std::to_string(info.param.CursorX) + "x" + std::to_string(info.param.CursorY);
                         });

TEST_F(Spray, TheSixteenthSprayDoesNothingAndTheCounterCoversOldDigits)
{
    SprayBugs();
    EXPECT_EQ(RowChars(25, 70, 74), "14   ");
    EXPECT_EQ(AttrAt(70, 25), 0x2F);
    for (int i = 0; i < 14; ++i) SprayBugs();
    EXPECT_EQ(RowChars(25, 70, 74), "0    ");
    EXPECT_EQ(GameState.SprayLeft, 0);
    uint8_t before[ScreenBytes];
    std::copy(ScreenCells, ScreenCells + ScreenBytes, before);
    const uint64_t clock = HeadlessHost.ClockMs;
    const uint8_t attribute = CurrentAttribute;
    SprayBugs();
    EXPECT_TRUE(std::equal(ScreenCells, ScreenCells + ScreenBytes, before));
    EXPECT_EQ(HeadlessHost.ClockMs, clock);
    EXPECT_EQ(CurrentAttribute, attribute);
}

}  // namespace
