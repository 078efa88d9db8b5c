#include <set>
#include <vector>

#include "tests/support/program_fixture.h"

namespace {

TEST_F(ProgramTest, KeysAreReadInOrderWithExtendedKeysAsZeroAndScanCode)
{
    TypeKey('a');
    TypeExtendedKey(72);
    ASSERT_TRUE(KeyWaiting());
    EXPECT_EQ(ReadKeyByte(), 'a');
    EXPECT_EQ(ReadKeyByte(), 0);
    EXPECT_EQ(ReadKeyByte(), 72);
    EXPECT_FALSE(KeyWaiting());
}

TEST_F(ProgramTest, ReadKeyByteWaitsAndShowsTheScreenFirst)
{
    int presentsWhenWaiting = -1;
    HeadlessHost.WaitHook = [&](HeadlessWait kind, unsigned) {
        if (kind != HeadlessWait::KeyRead) return;
        presentsWhenWaiting = HeadlessHost.Presents;
        TypeKey('z');
    };
    MoveCursor(7, 9);
    EXPECT_EQ(ReadKeyByte(), 'z');
    EXPECT_GE(presentsWhenWaiting, 1);
    EXPECT_EQ(HeadlessHost.PresentedColumn, 7);
    EXPECT_EQ(HeadlessHost.PresentedRow, 9);
}

TEST_F(ProgramTest, DelayAdvancesTheClockAndPresents)
{
    DelayMs(130);
    DelayMs(1);
    EXPECT_EQ(HeadlessHost.ClockMs, 131U);
    EXPECT_EQ(HeadlessHost.Presents, 2);
}

// The benchmarks set the pauses the program asked for against the time they
// took: a pause cut short by a key counts the pauses that passed.
TEST_F(ProgramTest, EveryPauseAskedForIsCounted)
{
    EXPECT_EQ(Console.AskedPauseMs, 0U);
    DelayMs(130);
    DelayMs(0);
    EXPECT_EQ(Console.AskedPauseMs, 130U);
    EXPECT_EQ(DelayUntilKey(6), 6U);
    EXPECT_EQ(Console.AskedPauseMs, 136U);
    TypeKeysAt(HeadlessHost.ClockMs + 2, "k");
    EXPECT_EQ(DelayUntilKey(50), 2U);
    EXPECT_EQ(Console.AskedPauseMs, 138U) << "the pauses that passed before the key";
    ResetConsole();
    EXPECT_EQ(Console.AskedPauseMs, 0U);
}

// The wait has no timer of its own: it lasts until the key comes, however
// long that is.
TEST_F(ProgramTest, AKeyWaitingLoopIdlesInsteadOfSpinningAndStillSeesTheKey)
{
    TypeKeysAt(100000, "\r");
    std::vector<unsigned> idleWaits;
    HeadlessHost.WaitHook = [&](HeadlessWait kind, unsigned ms) {
        if (kind == HeadlessWait::Idle) idleWaits.push_back(ms);
    };
    int polls = 0;
    while (!KeyWaiting()) ++polls;
    EXPECT_EQ(ReadKeyByte(), 13);
    EXPECT_EQ(HeadlessHost.ClockMs, 100000U) << "misses in a row turn into a wait";
    EXPECT_EQ(idleWaits, std::vector<unsigned>{100000}) << "one wait, until the key";
    EXPECT_LT(polls, 100);
}

TEST_F(ProgramTest, OtherConsoleWorkBetweenPollsKeepsThemFromWaiting)
{
    for (int i = 0; i < 1000; ++i) {
        EXPECT_FALSE(KeyWaiting());
        DelayMs(0);
    }
    EXPECT_EQ(HeadlessHost.ClockMs, 0U);
}

TEST_F(ProgramTest, RandomBelowTakesQueuedValuesInOrderThenTheSeededGenerator)
{
    QueueRandom({5, 0, 99});
    EXPECT_EQ(RandomBelow(6), 5);
    EXPECT_EQ(RandomBelow(1), 0);
    EXPECT_EQ(RandomBelow(100), 99);
    EXPECT_EQ(RandomBelow(0), 0);

    SeedRandom(42);
    std::vector<uint16_t> first;
    for (int i = 0; i < 50; ++i) first.push_back(RandomBelow(76));
    SeedRandom(42);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(RandomBelow(76), first[size_t(i)]);
}

TEST_F(ProgramTest, RandomBelowCoversItsWholeRangeAndNothingElse)
{
    SeedRandom(7);
    std::set<uint16_t> seen;
    for (int i = 0; i < 3000; ++i) {
        const uint16_t value = RandomBelow(21);
        ASSERT_LT(value, 21);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 21U);
}

TEST_F(ProgramTest, AQueuedValueThatDoesNotFitItsDrawIsAScriptError)
{
    QueueRandom({6});
    EXPECT_THROW(RandomBelow(6), HeadlessScriptError);
}

TEST_F(ProgramTest, WaitingForAKeyTheScriptNeverTypesIsAScriptError)
{
    EXPECT_THROW(ReadKeyByte(), HeadlessScriptError);
    EXPECT_THROW(
        {
            while (!KeyWaiting()) {
            }
        },
        HeadlessScriptError);
}

}  // namespace
