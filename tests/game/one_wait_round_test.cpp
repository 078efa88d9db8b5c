// The round's pauses between two looks at the keyboard are one wait, not one
// a millisecond, and the process that runs them sleeps from frame to frame,
// running the logic through every pause that passed meanwhile. The player
// must not be able to tell: the round is played twice over the same timed
// keys and the same random numbers, once with the game's PollKeys and once
// with the loop of single pauses written out as the game describes it, both
// on the headless host playing the sleeping process, and everything
// observable is compared: the screen at every pause (as a hash, the rounds
// are long), every random draw with its moment, and the moment every key
// byte was read. The frames each process sent are held against the screen
// of every pause: each shows the screen of its own moment, none comes
// closer than a frame interval after the last but for a key's, no change
// waits longer than a frame interval, the effect of a key goes out when the
// key is read, and the process wakes for frames, keys and long pauses only,
// also when its wakes come late.

#include <algorithm>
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
    // What the sleeping process did.
    std::vector<HeadlessFrame> Frames;
    uint64_t Wakes = 0;
    uint64_t EndMs = 0;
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
    bool BreakTyped = false;       // the break comes at BreakAtMs as a key would, else at that pause
    std::vector<int64_t> LatenessNs = {};  // how late the process's wakes come, in turn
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
        if (round.BreakTyped) TypeBreakAt(round.BreakAtMs);
        HeadlessHost.RecordDraws = true;
        HeadlessHost.Sleeps = true;
        HeadlessHost.WakeLatenessNs = round.LatenessNs;
        GameState.BugCount = int16_t(round.Bugs);

        RoundRecord record;
        HeadlessHost.WaitHook = [&](HeadlessWait kind, unsigned ms) {
            if (kind != HeadlessWait::Delay) return;
            record.Pauses.push_back(PauseSeen{HeadlessHost.ClockMs, ms, std::hash<std::string_view>{}(ScreenBytesNow())});
            record.BorerSeen = record.BorerSeen || GameState.BorerBug != 0;
            if (!round.BreakTyped && round.BreakAtMs != 0 && HeadlessHost.ClockMs == round.BreakAtMs) TypeBreak();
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
        record.Frames = HeadlessHost.Frames;
        record.Wakes = HeadlessHost.Wakes;
        record.EndMs = HeadlessHost.ClockMs;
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

constexpr int64_t Ms = NanosPerMs;

// The screen from one moment to the next, as the pauses showed it.
struct ScreenSpan {
    int64_t StartNs = 0;
    int64_t EndNs = 0;
    size_t Hash = 0;
};

std::vector<ScreenSpan> ScreenTimeline(const std::vector<PauseSeen>& pauses)
{
    std::vector<ScreenSpan> timeline;
    for (const PauseSeen& pause : pauses) {
        if (pause.Milliseconds == 0) continue;
        const int64_t endNs = int64_t(pause.ClockMs) * Ms;
        timeline.push_back({endNs - int64_t(pause.Milliseconds) * Ms, endNs, pause.ScreenHash});
    }
    return timeline;
}

// The screen at atNs; 0 when no pause holds that moment.
size_t ScreenAt(const std::vector<ScreenSpan>& timeline, int64_t atNs)
{
    auto after = std::upper_bound(timeline.begin(), timeline.end(), atNs,
                                  [](int64_t at, const ScreenSpan& span) { return at < span.StartNs; });
    if (after == timeline.begin()) return 0;
    const ScreenSpan& span = *std::prev(after);
    return atNs < span.EndNs ? span.Hash : 0;
}

std::string MsText(int64_t ns) { return std::to_string(double(ns) / double(Ms)) + " ms"; }

void ExpectFramesShowTheirMoments(const RoundRecord& record, const std::vector<ScreenSpan>& timeline)
{
    for (const HeadlessFrame& frame : record.Frames) {
        ASSERT_LE(int64_t(frame.ClockMs) * Ms, frame.AtNs) << "the logic ran ahead of the clock";
        ASSERT_EQ(frame.ScreenHash, ScreenAt(timeline, frame.AtNs))
            << "the frame at " << MsText(frame.AtNs) << " shows another moment's screen";
    }
}

void ExpectFramesKeepTheCap(const RoundRecord& record)
{
    for (size_t at = 1; at < record.Frames.size(); ++at) {
        if (record.Frames[at].CarriesKey) continue;
        ASSERT_GE(record.Frames[at].AtNs - record.Frames[at - 1].AtNs, FrameIntervalNs)
            << "a frame only bugs changed at " << MsText(record.Frames[at].AtNs);
    }
}

// The screen never differs from what the terminal shows for longer than a
// frame interval, or a late wake more: a change goes out by then, or is
// undone by then.
void ExpectNoChangeWaitsLongerThanAFrame(const RoundRecord& record, const std::vector<ScreenSpan>& timeline,
                                         int64_t latestNs)
{
    const std::vector<HeadlessFrame>& frames = record.Frames;
    const int64_t limitNs = FrameIntervalNs + latestNs;
    size_t next = 0;
    bool anyShown = false;
    size_t shownHash = 0;
    int64_t differentSinceNs = TimeNever;
    for (const ScreenSpan& span : timeline) {
        for (; next < frames.size() && frames[next].AtNs <= span.StartNs; ++next) {
            ASSERT_LE(frames[next].AtNs - std::min(differentSinceNs, frames[next].AtNs), limitNs)
                << "the screen of " << MsText(differentSinceNs) << " waited for the frame of "
                << MsText(frames[next].AtNs);
            anyShown = true;
            shownHash = frames[next].ScreenHash;
            differentSinceNs = TimeNever;
        }
        if (anyShown && span.Hash == shownHash) {
            differentSinceNs = TimeNever;
        } else if (differentSinceNs == TimeNever) {
            differentSinceNs = span.StartNs;
        }
        ASSERT_LE(span.StartNs - std::min(differentSinceNs, span.StartNs), limitNs)
            << "the screen of " << MsText(differentSinceNs) << " is still not shown at " << MsText(span.StartNs);
    }
}

// Every key changes what the screen shows at the moment it is read, and that
// frame goes out then, unless another key waits whose frame shows both.
void ExpectKeyFramesAtOnce(const RoundRecord& record, const RoundCase& round,
                           const std::vector<ScreenSpan>& timeline, int64_t latestNs)
{
    std::vector<TimedKeys> keys = round.Keys;
    std::stable_sort(keys.begin(), keys.end(), [](const TimedKeys& a, const TimedKeys& b) { return a.AtMs < b.AtMs; });
    size_t read = 0;
    for (size_t key = 0; key < keys.size(); ++key) {
        read += keys[key].Bytes.size();
        if (read > record.KeyReads.size() || keys[key].Bytes == "\x1b") break;
        const int64_t readNs = int64_t(record.KeyReads[read - 1].ClockMs) * Ms;
        if (key + 1 < keys.size() && int64_t(keys[key + 1].AtMs) * Ms <= readNs) continue;
        const auto after = std::find_if(record.Frames.begin(), record.Frames.end(),
                                        [&](const HeadlessFrame& frame) { return frame.AtNs >= readNs; });
        const bool shown = after != record.Frames.begin() && std::prev(after)->ScreenHash == ScreenAt(timeline, readNs);
        // A late wake may find the round ended before the key's frame.
        if (shown || (after == record.Frames.end() && readNs + latestNs >= int64_t(record.EndMs) * Ms)) continue;
        ASSERT_TRUE(after != record.Frames.end() && after->CarriesKey)
            << "no frame carried key " << key << ", read at " << MsText(readNs);
        ASSERT_LE(after->AtNs, readNs + latestNs) << "key " << key << ", read at " << MsText(readNs);
    }
}

// Once a frame interval at most, and for a key's coming and its reading, and
// at the end of each pause longer than a frame interval: never at every
// pause.
void ExpectWakesOnlyForFramesKeysAndLongPauses(const RoundRecord& record, const RoundCase& round,
                                               const std::vector<ScreenSpan>& timeline)
{
    const int64_t endNs = int64_t(record.EndMs) * Ms;
    const uint64_t frameSlots = uint64_t(endNs / FrameIntervalNs) + 1;
    const auto longPauses = uint64_t(std::count_if(timeline.begin(), timeline.end(), [](const ScreenSpan& span) {
        return span.EndNs - span.StartNs > FrameIntervalNs;
    }));
    const uint64_t comings = round.Keys.size() + (round.BreakTyped ? 1 : 0);
    EXPECT_LE(record.Wakes, frameSlots + longPauses + 2 * comings)
        << frameSlots << " frame intervals, " << longPauses << " long pauses, " << comings << " keys";
    if (round.Keys.size() <= 1 && !round.BreakTyped) {
        EXPECT_LE(record.Wakes, frameSlots + longPauses + 1) << "one wake a frame with no key";
    }
}

void ExpectTheProcessSleptAsItShould(const RoundRecord& record, const RoundCase& round,
                                     const std::vector<ScreenSpan>& timeline)
{
    const int64_t latestNs =
        round.LatenessNs.empty() ? 0 : *std::max_element(round.LatenessNs.begin(), round.LatenessNs.end());
    ASSERT_FALSE(record.Frames.empty());
    ExpectFramesShowTheirMoments(record, timeline);
    ExpectFramesKeepTheCap(record);
    ExpectNoChangeWaitsLongerThanAFrame(record, timeline, latestNs);
    ExpectKeyFramesAtOnce(record, round, timeline, latestNs);
    ExpectWakesOnlyForFramesKeysAndLongPauses(record, round, timeline);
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
    const std::vector<ScreenSpan> timeline = ScreenTimeline(single.Pauses);
    {
        SCOPED_TRACE("the frames of the game's round");
        ExpectTheProcessSleptAsItShould(oneWait, round, timeline);
    }
    {
        SCOPED_TRACE("the frames of the loop of single pauses");
        ExpectTheProcessSleptAsItShould(single, round, timeline);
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

// Keys at the frames' moments: a frame interval apart, each on the
// millisecond before, at and after the moment of a frame that started at
// the first key's, so that keys meet the frames' own wakes.
std::vector<TimedKeys> KeysAtFrameMoments(uint64_t firstMs, int count)
{
    std::vector<TimedKeys> keys;
    const std::string arrows[4] = {Right, Down, Left, Up};
    for (int at = 0; at < count; ++at) {
        const int64_t momentNs = int64_t(firstMs) * Ms + at * FrameIntervalNs;
        keys.push_back({uint64_t(momentNs / Ms) - 1 + uint64_t(at % 3), arrows[at % 4]});
    }
    keys.push_back({keys.back().AtMs + 500, "\x1b"});
    return keys;
}

// The spray twice, with keys typed all through its long pauses.
std::vector<TimedKeys> KeysThroughTheSpray()
{
    std::vector<TimedKeys> keys{{20, "k"}};
    for (uint64_t at = 21; at < 320; at += 23) keys.push_back({at, at % 2 == 0 ? Left : Up});
    keys.push_back({330, "K"});
    keys.push_back({331, "f"});
    keys.push_back({480, Down});
    keys.push_back({900, "\x1b"});
    return keys;
}

// Slowed down past a frame interval a turn, arrows typed meanwhile.
std::vector<TimedKeys> SlowedPastAFrame()
{
    std::vector<TimedKeys> keys;
    for (uint64_t at = 5; at < 25; ++at) keys.push_back({at, " "});
    for (uint64_t at = 100; at < 3000; at += 37) keys.push_back({at, at % 2 == 0 ? Right : Down});
    keys.push_back({3000, "\x1b"});
    return keys;
}

// Wakes that come late, by a little and by more than a frame interval.
const std::vector<int64_t> LateWakes{0, 3 * Ms, 0, 0, 21 * Ms, 0, 700'000, 40 * Ms, 0, 9 * Ms};

INSTANTIATE_TEST_SUITE_P(
    Rounds, OneWaitRound,
    ::testing::Values(RoundCase{"OneBugBusyPlayer", 1, 3, BusyPlayer(), 0, false},
                      RoundCase{"SevenBugsBusyPlayer", 7, 5, BusyPlayer(), 0, false},
                      RoundCase{"TwentyFourBugsBusyPlayer", 24, 8, BusyPlayer(), 0, false},
                      RoundCase{"ArrowsEveryMillisecond", 24, 13, SteadyArrows(1, 900), 0, false},
                      RoundCase{"ArrowsEverySevenMilliseconds", 11, 21, SteadyArrows(7, 4000), 0, false},
                      RoundCase{"LongRoundWithBirthsAndBorers", 24, 34, SteadyArrows(397, 90000), 0, true},
                      RoundCase{"BreakInsideAWait", 24, 55, {{10, Right}}, 333, false},
                      RoundCase{"TwentyFourBugsAndNoKey", 24, 89, {{10000, "\x1b"}}, 0, false},
                      RoundCase{"KeysAtFrameMoments", 24, 144, KeysAtFrameMoments(100, 90), 0, false},
                      RoundCase{"KeysThroughTheSpray", 24, 233, KeysThroughTheSpray(), 0, false},
                      RoundCase{"SlowedPastAFrame", 12, 377, SlowedPastAFrame(), 0, false},
                      RoundCase{"BreakTypedInsideAWait", 24, 610, {{10, Right}}, 333, false, true},
                      RoundCase{"BusyPlayerWokenLate", 24, 8, BusyPlayer(), 0, false, false, LateWakes},
                      RoundCase{"ArrowsWokenLate", 11, 21, SteadyArrows(7, 4000), 0, false, false, LateWakes},
                      RoundCase{"KeysAtFrameMomentsWokenLate", 24, 144, KeysAtFrameMoments(100, 90), 0, false,
                                false, LateWakes}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
