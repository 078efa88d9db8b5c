/*
 * Tests how single keys change the state and the screen during a round. The fixture starts a round
 * with one bug, and a helper queues keys and passes them one by one to HandleKey, without playing
 * bug turns in between. Two parameterised suites cover the cursor: one tries the arrows at the
 * edges of its area, the other steps it into cells with different contents. The last test goes
 * through PollKeys instead, because there the number of looks and the pauses matter.
 */
#include "console/host/key_codes.h"
#include "tests/game/game_fixture.h"
#include "tests/support/case_names.h"

namespace {

class PlayerKeys : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // One bug, well away from the cursor, which starts at (40, 12); the tests below rely on
        // that cell.
        StartRound({{10, 20}});
    }
    // Types the keys and handles them one by one.
    static bool Press(std::string_view keys)
    {
        TypeKeys(keys);
        // Only the answer for the last key is kept, so an Escape has to come last to show up in
        // the result. With no keys the result is false.
        bool escape = false;
        while (!HeadlessHost.Keys.empty()) escape = HandleKey();
        return escape;
    }
};

TEST_F(PlayerKeys, SpaceSlowsEveryTurnDownWithoutLimit)
{
    Press("     ");
    EXPECT_EQ(GameState.SlowDown, 5);
    EXPECT_EQ(GameState.LastKey, ' ');
}

TEST_F(PlayerKeys, EnterSwitchesWallDrawingAndItsStatusText)
{
    Press("\r");
    EXPECT_TRUE(GameState.WallDrawOn);
    // The blank after ON covers the last letter of the longer WALL OFF.
    EXPECT_EQ(RowChars(1, 60, 67), "WALL ON ");
    EXPECT_EQ(AttrAt(60, 1), 0x2E);
    Press("\r");
    EXPECT_FALSE(GameState.WallDrawOn);
    EXPECT_EQ(RowChars(1, 60, 67), "WALL OFF");
    EXPECT_EQ(AttrAt(67, 1), 0x2E) << "yellow after Enter, not the white of the round's start";
}

TEST_F(PlayerKeys, FSwitchesTheFoodAndPutsTheBlockBackWhenSwitchedOff)
{
    Press("f");
    EXPECT_TRUE(GameState.FoodOn);
    EXPECT_EQ(RowChars(1, 74, 80), "FOOD   ");
    EXPECT_EQ(AttrAt(74, 1), 0x2D);
    EXPECT_EQ(CharAt(40, 12), 0xDB) << "nothing changes at the cursor until the tick ends";
    // Takes the place of a food glyph that the end of a tick would leave at the cursor. Switching
    // the food off must replace it with the block 0xDB.
    CellChar(40, 12) = 0xC8;
    Press("F");
    EXPECT_FALSE(GameState.FoodOn);
    EXPECT_EQ(RowChars(1, 74, 80), "NO FOOD");
    EXPECT_EQ(CharAt(40, 12), 0xDB);
    EXPECT_EQ(AttrAt(40, 12), 0x8F);
}

TEST_F(PlayerKeys, TabEndsAnActiveBorerAndSwitchesBoringBothWays)
{
    GameState.BorerBug = 1;
    GameState.BorerTicks = 120;
    MoveCursor(10, 1);
    WriteText("BORER ACTIVE");
    SetForeground(7);
    SetBackground(1);
    HeadlessHost.RecordDraws = true;
    // Ending a borer draws its next start and duration: 250 + 50 gives 300 and 30 + 4 gives 34.
    QueueRandom({50, 4});
    Press("\t");
    EXPECT_EQ(GameState.BorerBug, 0);
    EXPECT_EQ(GameState.BorerStart, 300);
    EXPECT_EQ(GameState.BorerDuration, 34);
    EXPECT_FALSE(GameState.BoringEnabled);
    EXPECT_EQ(GameState.BorerTicks, 1);
    EXPECT_EQ(RowChars(1, 10, 21), std::string(12, ' '));
    EXPECT_EQ(AttrAt(10, 1), 0x17) << "the blanks are in the current colours";
    EXPECT_EQ((std::vector<uint16_t>{300, 10}), HeadlessHost.DrawBounds);

    // A value other than 1 shows that switching on restarts the timer too.
    GameState.BorerTicks = 9;
    Press("\t");
    EXPECT_TRUE(GameState.BoringEnabled);
    EXPECT_EQ(GameState.BorerTicks, 1);
    EXPECT_EQ(GameState.BorerStart, 300) << "switching on draws nothing";
    EXPECT_EQ(HeadlessHost.DrawBounds.size(), 2U);
}

TEST_F(PlayerKeys, KAndLowerKFireTheSprayButTheLeftArrowNeverDoes)
{
    SeedRandom(3);
    Press("k");
    EXPECT_EQ(GameState.SprayLeft, 14);
    Press("K");
    EXPECT_EQ(GameState.SprayLeft, 13);
    // An extended key is a zero byte followed by a scan code, and the scan code of the left arrow
    // equals the letter K. The explicit length keeps the zero from ending the string.
    Press(std::string_view("\0K", 2));
    EXPECT_EQ(GameState.SprayLeft, 13);
    EXPECT_EQ(GameState.CursorX, 39) << "it moved the cursor instead";
    EXPECT_EQ(GameState.LastKey, 1);
}

TEST_F(PlayerKeys, EscapeEndsAndEverythingElseIsIgnored)
{
    uint8_t before[ScreenBytes];
    std::copy(ScreenCells, ScreenCells + ScreenBytes, before);
    const GameStateRecord state = GameState;
    // Seven bytes make five keys: a, 1, backspace and two extended keys with the scan codes 0x3B
    // and 0x49.
    EXPECT_FALSE(Press(std::string_view("a1\x08\0\x3B\0\x49", 7)));
    EXPECT_TRUE(std::equal(ScreenCells, ScreenCells + ScreenBytes, before));
    EXPECT_EQ(GameState.CursorX, state.CursorX);
    EXPECT_EQ(GameState.SlowDown, state.SlowDown);
    EXPECT_TRUE(Press("\x1b"));
}

// One arrow press: the cursor's start cell, the scan code and the cell where it must end up. Equal
// start and end cells mean that the move is refused.
struct ArrowCase {
    int StartX, StartY;
    uint8_t Scan;
    int EndX, EndY;
};

class Arrows : public PlayerKeys, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(Arrows, MoveTheCursorInsideItsAreaOnly)
{
    const ArrowCase& c = GetParam();
    GameState.CursorX = int16_t(c.StartX);
    GameState.CursorY = int16_t(c.StartY);
    // Setting the coordinates draws nothing, so the block is put into the start cell by hand. The
    // copy is taken after that, so that a refused move can be compared byte for byte.
    CellChar(c.StartX, c.StartY) = 0xDB;
    uint8_t before[ScreenBytes];
    std::copy(ScreenCells, ScreenCells + ScreenBytes, before);
    TypeExtendedKey(c.Scan);
    HandleKey();
    EXPECT_EQ(GameState.CursorX, c.EndX);
    EXPECT_EQ(GameState.CursorY, c.EndY);
    if (c.EndX == c.StartX && c.EndY == c.StartY) {
        EXPECT_TRUE(std::equal(ScreenCells, ScreenCells + ScreenBytes, before)) << "nothing changes";
    }
}

// Two cases for each edge, one on it and one a cell before it. The cursor's area is columns 4 to
// 77 and rows 4 to 22, so Left from column 5 ends on 4 and Left from 4 stays there.
INSTANTIATE_TEST_SUITE_P(Edges, Arrows,
                         ::testing::Values(ArrowCase{4, 12, 75, 4, 12}, ArrowCase{5, 12, 75, 4, 12},
                                           ArrowCase{77, 12, 77, 77, 12}, ArrowCase{76, 12, 77, 77, 12},
                                           ArrowCase{40, 4, 72, 40, 4}, ArrowCase{40, 5, 72, 40, 4},
                                           ArrowCase{40, 22, 80, 40, 22}, ArrowCase{40, 21, 80, 40, 22}),
                         [](const auto& info) {
                             const ArrowCase& c = info.param;
                             const char* arrow = c.Scan == ScanLeft    ? "Left"
                                                 : c.Scan == ScanRight ? "Right"
                                                 : c.Scan == ScanUp    ? "Up"
                                                                       : "Down";
                             return std::string(arrow) + CaseName({{"From", c.StartX}, {"x", c.StartY}});
                         });

// The character in the cell right of the cursor, the wall mode, and whether the cursor may enter.
// Upper and lower case differ: x lets it in, X blocks it.
struct CursorCellCase {
    uint8_t Target;
    bool WallDraw;
    bool Moves;
};

class CursorCells : public PlayerKeys, public ::testing::WithParamInterface<CursorCellCase> {};

TEST_P(CursorCells, TheCursorEntersAllButTheBlockersAndLeavesAWallOrABlank)
{
    const CursorCellCase& c = GetParam();
    GameState.WallDrawOn = c.WallDraw;
    // Bit 0x80 of an attribute makes the cell blink. The cursor and the cell behind it start
    // blinking and the target starts steady, so a change to any of the three can be seen.
    CellAttr(40, 12) = 0x83;
    CellAttr(39, 12) = 0x8B;
    CellChar(41, 12) = c.Target;
    CellAttr(41, 12) = 0x03;
    StepCursor(1, 0);
    if (c.Moves) {
        EXPECT_EQ(GameState.CursorX, 41);
        EXPECT_EQ(CharAt(41, 12), 0xDB);
        EXPECT_EQ(AttrAt(41, 12), 0x83) << "the block blinks in the colour the cell had";
        // The cell left behind stops blinking, from 0x83 to 0x03, and the wall mode decides
        // whether it holds a block or a blank.
        EXPECT_EQ(CharAt(40, 12), c.WallDraw ? 0xDB : ' ');
        EXPECT_EQ(AttrAt(40, 12), 0x03);
        EXPECT_EQ(AttrAt(39, 12), 0x8B);
    } else {
        EXPECT_EQ(GameState.CursorX, 40);
        EXPECT_EQ(CharAt(41, 12), c.Target);
        EXPECT_EQ(CharAt(40, 12), 0xDB);
        EXPECT_EQ(AttrAt(40, 12), 0x83);
        EXPECT_EQ(AttrAt(39, 12), 0x0B) << "a refused move unblinks the neighbour away from it";
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, CursorCells,
                         ::testing::Values(CursorCellCase{' ', true, true}, CursorCellCase{' ', false, true},
                                           CursorCellCase{0xDB, false, true}, CursorCellCase{'x', true, true},
                                           CursorCellCase{'+', false, true}, CursorCellCase{'o', true, false},
                                           CursorCellCase{0x11, false, false}, CursorCellCase{0xEA, true, false},
                                           CursorCellCase{'X', false, false}, CursorCellCase{0x10, true, false},
                                           CursorCellCase{0xCF, false, false}),
                         [](const auto& info) {
                             // The blank is listed with both wall modes, so the suffix is needed
                             // to keep the case names unique, as GoogleTest requires.
                             return CaseName({{"Cell", info.param.Target}}) + (info.param.WallDraw ? "WallOn" : "WallOff");
                         });

TEST_F(PlayerKeys, WallDrawingLeavesALineOfBlocksAndErasingLeavesBlanks)
{
    for (bool wallDraw : {true, false}) {
        // SetUp has already run once before the test body. Running it again gives the second mode
        // a fresh round with the cursor back in column 40.
        SetUp();
        GameState.WallDrawOn = wallDraw;
        CellAttr(41, 12) = 0x03;
        // Three right arrows take the cursor from column 40 to 43. Column 41 goes from 0x03 to
        // 0x83 and back as the cursor passes.
        Press(std::string_view("\0M\0M\0M", 6));
        EXPECT_EQ(GameState.CursorX, 43);
        const char left = char(wallDraw ? 0xDB : ' ');
        EXPECT_EQ(RowChars(12, 40, 43), std::string({left, left, left, char(0xDB)}));
        EXPECT_EQ(AttrAt(41, 12), 0x03) << "a wall shows in the colour its cell last had";
        EXPECT_EQ(AttrAt(43, 12), 0x8F);
        EXPECT_EQ(AttrAt(42, 12), 0x0F);
    }
}

TEST_F(PlayerKeys, PollKeysLooksOneToSixTimesHandlingOneKeyALook)
{
    std::vector<unsigned> delays;
    HeadlessHost.WaitHook = [&](HeadlessWait kind, unsigned ms) {
        if (kind == HeadlessWait::Delay) delays.push_back(ms);
    };
    // The draw is one less than the number of looks: 3 gives four looks, so four of the five
    // spaces are handled, with a pause of 1 ms after each.
    QueueRandom({3});
    TypeKeys("     ");
    EXPECT_FALSE(PollKeys());
    EXPECT_EQ(delays, (std::vector<unsigned>{1, 1, 1, 1}));
    EXPECT_EQ(GameState.SlowDown, 4);
    EXPECT_EQ(HeadlessHost.Keys.size(), 1U) << "keys typed faster wait for later polls";

    delays.clear();
    HeadlessHost.Keys.clear();
    // A draw of 5 allows six looks, but the second finds Escape, when only the first has paused.
    QueueRandom({5});
    TypeKeys(" \x1b ");
    EXPECT_TRUE(PollKeys());
    EXPECT_EQ(delays, (std::vector<unsigned>{1})) << "Escape returns at once, without its pause";
}

}  // namespace
