// The round's pauses between two looks at the keyboard are one wait, not one
// a millisecond. The player must not be able to tell: the round is played
// twice over the same timed keys and the same random numbers, once with the
// game's PollKeys and once with the loop of single pauses written out as the
// game describes it, and everything observable is compared: the screen at
// every pause (as a hash, the rounds are long), every random draw with its
// moment, and the moment every key byte was read.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/game/game_fixture.h"

// Readable in failures, one value at a time.
void PrintTo(const HeadlessDraw& draw, std::ostream* out)
{
    *out << "RandomBelow(" << draw.Bound << ") = " << draw.Value << " at " << draw.ClockMs << " ms";
}

void PrintTo(const HeadlessKeyRead& read, std::ostream* out)
{
    *out << "key byte " << int(read.Key) << " read at " << read.ClockMs << " ms";
}

namespace {

// One look after every 1 ms pause, each look handling at most one key.
bool PollKeysStepByStep()
{
    const int polls = RandomBelow(6) + 1;
    for (int poll = 0; poll < polls; ++poll) {
        if (KeyWaiting() && HandleKey()) return true;
        DelayMs(1);
    }
    return false;
}

bool PlayTickStepByStep()
{
    const int bugsThisTick = GameState.BugCount;
    for (int i = 1; i <= bugsThisTick; ++i) {
        StepBug(i);
        if (PollKeysStepByStep()) return true;
        DelayMs(GameState.SlowDown);
    }
    FinishTick();
    return false;
}

struct PauseSeen {
    uint64_t ClockMs = 0;
    unsigned Milliseconds = 0;
    size_t ScreenHash = 0;
    bool operator==(const PauseSeen&) const = default;
};

struct RoundRecord {
    int Result = 0;
    std::vector<PauseSeen> Pauses;
    std::vector<HeadlessDraw> Draws;
    std::vector<HeadlessKeyRead> KeyReads;
    std::string LastScreen;
    int16_t SlowDown = 0;
    int16_t BugCount = 0;
    bool BorerSeen = false;
};

std::string_view ScreenBytesNow() { return {reinterpret_cast<const char*>(ScreenCells), ScreenBytes}; }

struct TimedKeys {
    uint64_t AtMs;
    std::string Bytes;
};

struct RoundCase {
    const char* Name;
    int Bugs;
    uint64_t Seed;
    std::vector<TimedKeys> Keys;   // the last is Escape, unless a break ends the round
    uint64_t BreakAtMs = 0;        // 0: none
    bool LongRound = false;        // bugs are born and borers come and go
};

void PrintTo(const RoundCase& item, std::ostream* out) { *out << item.Name; }

const std::string Up("\0H", 2);
const std::string Down("\0P", 2);
const std::string Left("\0K", 2);
const std::string Right("\0M", 2);

class OneWaitRound : public GameTest, public ::testing::WithParamInterface<RoundCase> {
protected:
    RoundRecord Play(bool stepByStep)
    {
        ResetProgramState();
        ResetGameState();
        InitBugTables();
        DrawBorder();
        const RoundCase& round = GetParam();
        SeedRandom(round.Seed);
        for (const TimedKeys& keys : round.Keys) TypeKeysAt(keys.AtMs, keys.Bytes);
        HeadlessHost.RecordDraws = true;
        GameState.BugCount = int16_t(round.Bugs);

        RoundRecord record;
        HeadlessHost.WaitHook = [&](HeadlessWait kind, unsigned ms) {
            if (kind != HeadlessWait::Delay) return;
            record.Pauses.push_back(PauseSeen{HeadlessHost.ClockMs, ms, std::hash<std::string_view>{}(ScreenBytesNow())});
            record.BorerSeen = record.BorerSeen || GameState.BorerBug != 0;
            if (round.BreakAtMs != 0 && HeadlessHost.ClockMs == round.BreakAtMs) TypeBreak();
        };
        record.Result = RunHeadless([stepByStep] {
            SetUpRound();
            if (stepByStep) {
                while (!PlayTickStepByStep()) {
                }
            } else {
                while (!PlayTick()) {
                }
            }
        });
        record.LastScreen = std::string(ScreenBytesNow());
        record.Draws = HeadlessHost.Draws;
        record.KeyReads = HeadlessHost.KeyReads;
        record.SlowDown = GameState.SlowDown;
        record.BugCount = GameState.BugCount;
        return record;
    }
};

void PrintTo(const PauseSeen& pause, std::ostream* out)
{
    *out << "a pause of " << pause.Milliseconds << " ms at " << pause.ClockMs << " ms, screen hash "
         << pause.ScreenHash;
}

// The two records agree element for element; a failure names the first that
// differs, not both records whole.
template <typename Item>
void ExpectSameSequence(const std::vector<Item>& expected, const std::vector<Item>& actual, const char* what)
{
    EXPECT_EQ(actual.size(), expected.size()) << what;
    for (size_t index = 0; index < expected.size() && index < actual.size(); ++index) {
        if (actual[index] == expected[index]) continue;
        ADD_FAILURE() << what << " differ first at number " << index << ": expected "
                      << ::testing::PrintToString(expected[index]) << ", got "
                      << ::testing::PrintToString(actual[index]);
        return;
    }
}

TEST_P(OneWaitRound, PlaysExactlyAsTheLoopOfSinglePauses)
{
    const RoundRecord single = Play(true);
    const RoundRecord oneWait = Play(false);
    const RoundCase& round = GetParam();

    EXPECT_EQ(single.Result, round.BreakAtMs != 0 ? 255 : HeadlessReturned) << "the script ends the round";
    EXPECT_EQ(oneWait.Result, single.Result);
    ASSERT_FALSE(single.KeyReads.empty());
    ExpectSameSequence(single.KeyReads, oneWait.KeyReads, "the key bytes read and their moments");
    ExpectSameSequence(single.Draws, oneWait.Draws, "the random draws and their moments");
    ExpectSameSequence(single.Pauses, oneWait.Pauses, "the pauses and the screens they show");
    EXPECT_TRUE(oneWait.LastScreen == single.LastScreen) << "the screen the round ended on";
    EXPECT_EQ(oneWait.SlowDown, single.SlowDown);
    EXPECT_EQ(oneWait.BugCount, single.BugCount);
    if (round.LongRound) {
        EXPECT_GT(single.BugCount, round.Bugs) << "bugs were born";
        EXPECT_TRUE(single.BorerSeen) << "a borer came";
    }
}

// Keys a player might type: arrows alone and in bursts faster than the
// polls, keys that arrive together, the switches, the spray, Space (which
// lengthens every turn's pause), and keys inside the slow-down pause.
std::vector<TimedKeys> BusyPlayer()
{
    return {
        {3, Right},      {3, Right},  {4, Right},  {40, "\r"},  {41, Up},    {41, Up},
        {97, Left},      {150, "k"},  {151, Down}, {152, Down}, {153, Down}, {400, "f"},
        {470, " "},      {471, " "},  {520, Up},   {521, "\t"}, {700, "F"},  {701, Right},
        {702, "z"},      {900, "K"},  {903, "\r"}, {904, Left}, {1200, "\t"}, {1201, Down},
        {1500, "\x1b"},
    };
}

// One key every few milliseconds for a long stretch, so that keys meet every
// place in a turn: the first look, a look in the middle, the last pause.
std::vector<TimedKeys> SteadyArrows(uint64_t everyMs, uint64_t untilMs)
{
    std::vector<TimedKeys> keys;
    const std::string arrows[4] = {Right, Down, Left, Up};
    int next = 0;
    for (uint64_t at = 1; at < untilMs; at += everyMs) keys.push_back({at, arrows[next++ % 4]});
    keys.push_back({untilMs, "\x1b"});
    return keys;
}

INSTANTIATE_TEST_SUITE_P(
    Rounds, OneWaitRound,
    ::testing::Values(RoundCase{"OneBugBusyPlayer", 1, 3, BusyPlayer(), 0, false},
                      RoundCase{"SevenBugsBusyPlayer", 7, 5, BusyPlayer(), 0, false},
                      RoundCase{"TwentyFourBugsBusyPlayer", 24, 8, BusyPlayer(), 0, false},
                      RoundCase{"ArrowsEveryMillisecond", 24, 13, SteadyArrows(1, 900), 0, false},
                      RoundCase{"ArrowsEverySevenMilliseconds", 11, 21, SteadyArrows(7, 4000), 0, false},
                      RoundCase{"LongRoundWithBirthsAndBorers", 24, 34, SteadyArrows(397, 90000), 0, true},
                      RoundCase{"BreakInsideAWait", 24, 55, {{10, Right}}, 333, false}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
