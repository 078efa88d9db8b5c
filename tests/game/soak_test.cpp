/*
 * Plays long rounds with random keys and checks at each pause that positions and counters are in
 * range, and at some pauses that the frame is intact. A wait hook does this from inside PlayRound:
 * it counts pauses, runs the checks, types keys and finally types Escape. Keys and game draw from
 * separate random sources that both depend on the seed, so a failing seed can be run again.
 */
#include "tests/game/game_fixture.h"

namespace {

// Many seeded rounds of thousands of ticks with random keys; after every bug
// turn the round's invariants must hold.
class RoundSoak : public GameTest {
protected:
    static void CheckInvariants()
    {
        const GameStateRecord& game = GameState;
        ASSERT_GE(game.BugCount, 1);
        ASSERT_LE(game.BugCount, 100);
        for (int i = 1; i <= game.BugCount; ++i) {
            ASSERT_GE(game.BugX[i], 3) << "bug " << i;
            ASSERT_LE(game.BugX[i], 78) << "bug " << i;
            ASSERT_GE(game.BugY[i], 3) << "bug " << i;
            ASSERT_LE(game.BugY[i], 23) << "bug " << i;
        }
        // The cursor's area is one cell smaller on each side than the bugs' area.
        ASSERT_GE(game.CursorX, 4);
        ASSERT_LE(game.CursorX, 77);
        ASSERT_GE(game.CursorY, 4);
        ASSERT_LE(game.CursorY, 22);
        ASSERT_LE(game.SprayLeft, 15);
    }
    static void CheckFrame()
    {
        ASSERT_EQ(CharAt(2, 2), 201);
        ASSERT_EQ(CharAt(79, 2), 187);
        ASSERT_EQ(CharAt(2, 24), 200);
        ASSERT_EQ(CharAt(79, 24), 188);
        for (int column = 3; column <= 78; ++column) {
            ASSERT_EQ(CharAt(column, 2), 205);
            ASSERT_EQ(CharAt(column, 24), 205);
        }
        for (int row = 3; row <= 23; ++row) {
            ASSERT_EQ(CharAt(2, row), 186);
            ASSERT_EQ(CharAt(79, row), 186);
        }
    }
};

TEST_F(RoundSoak, BugsCursorAndFrameStayWhereTheyBelong)
{
    const std::string keys[] = {std::string("\0H", 2), std::string("\0P", 2), std::string("\0K", 2),
                                std::string("\0M", 2), "\r", "k", "f", "\t", " ", "z", std::string("\0;", 2)};
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        // A finished round leaves the screen cleared, frame included, so the border has to be
        // drawn again before CheckFrame can pass.
        ResetProgramState();
        InitBugTables();
        DrawBorder();
        RandomSource keySource;
        SeedRandomSource(keySource, seed * 7919);
        SeedRandom(seed);
        GameState.BugCount = int16_t(1 + RandomSourceBelow(keySource, 24));
        // Every bug turn has one to six polls with a pause each and the
        // slow-down pause: some four pauses a turn.
        int pauses = 0;
        const int pauseLimit = 4 * 3000 * GameState.BugCount;
        HeadlessHost.WaitHook = [&](HeadlessWait kind, unsigned) {
            if (kind != HeadlessWait::Delay) return;
            ++pauses;
            CheckInvariants();
            // One frame check reads 198 cells, so it is done at one pause in 97 only.
            if (pauses % 97 == 0) CheckFrame();
            if (pauses >= pauseLimit) {
                TypeKey(27);
            } else if (RandomSourceBelow(keySource, 4) == 0) {
                // Picks 0 and 1 give index 8, the space. Other picks use the remainder by 11, so
                // 25 gives 3, and where that would be 8, as for 19, index 9 is taken instead.
                const uint16_t pick = RandomSourceBelow(keySource, 100);
                // Space only rarely: the slow-down is for ever.
                const size_t index = pick < 2 ? 8 : size_t(pick % 11 == 8 ? 9 : pick % 11);
                TypeKeys(keys[index]);
            }
        };
        ASSERT_EQ(RunHeadless(PlayRound), HeadlessReturned) << "seed " << seed;
        // An ASSERT in a helper leaves only that helper, and the round plays on. A broken
        // invariant is therefore caught here, which stops the remaining seeds.
        ASSERT_FALSE(HasFatalFailure()) << "seed " << seed;
        EXPECT_GE(pauses, pauseLimit);
    }
}

}  // namespace
