// What a process that sleeps from frame to frame does next in a pause: case
// by case, and over a run of pauses in which nothing changes, where it must
// still look only once a frame interval.

#include <gtest/gtest.h>

#include <algorithm>

#include "console/host/wake_plan.h"

namespace {

constexpr int64_t Ms = NanosPerMs;
constexpr int64_t BootNs = 1'000'000 * Ms;

struct StepCase {
    const char* What;
    int64_t SinceFrameNs;   // the last frame went out this long before the pause started
    bool Pending;
    bool CarriesKey;
    int64_t StartNs;        // the pause, after BootNs
    int64_t EndNs;
    unsigned PausesUntilKey;
    int64_t NowNs;          // the clock, after BootNs
    int64_t ArrivedNs;      // after BootNs; TimeNever: no key has come
    PauseStep Step;
    int64_t AtNs;           // after BootNs
};

TEST(WakePlan, WhatAPauseDoesNext)
{
    constexpr int64_t Never = TimeNever;
    const StepCase cases[] = {
        {"a pause that ended while the process slept is over at once, a frame due or not",
         100 * Ms, true, false, 0, 3 * Ms, 0, 10 * Ms, Never, PauseStep::End, 3 * Ms},
        {"in the pause that holds now, a due frame goes out now", 100 * Ms, true, false, 0, 3 * Ms, 0, 1 * Ms, Never,
         PauseStep::Present, 1 * Ms},
        {"a frame not yet due is woken for, beyond the pause's end", 5 * Ms, true, false, 0, 3 * Ms, 0, 1 * Ms, Never,
         PauseStep::Sleep, FrameIntervalNs - 5 * Ms},
        {"a key's frame goes out whatever the cap", 1 * Ms, true, true, 0, 3 * Ms, 0, 1 * Ms, Never, PauseStep::Present,
         1 * Ms},
        {"with a key come, the pause's end is woken for before a later frame", 5 * Ms, true, false, 0, 3 * Ms, 0, 1 * Ms,
         0, PauseStep::Sleep, 3 * Ms},
        {"with a key come, a frame due inside the pause still goes first", 15 * Ms, true, false, 0, 30 * Ms, 0, 1 * Ms,
         0, PauseStep::Sleep, FrameIntervalNs - 15 * Ms},
        {"nothing to show: the next look a frame interval after the last frame", 5 * Ms, false, false, 0, 3 * Ms, 0,
         1 * Ms, Never, PauseStep::Sleep, FrameIntervalNs - 5 * Ms},
        {"nothing to show: a long pause is slept through to its end", 5 * Ms, false, false, 0, 130 * Ms, 0, 1 * Ms,
         Never, PauseStep::Sleep, 130 * Ms},
        {"a key cuts a pause until a key at the first millisecond after it came", 100 * Ms, false, false, 0, 6 * Ms, 6,
         2 * Ms + Ms / 2, 2 * Ms + 1, PauseStep::Sleep, 3 * Ms},
        {"a key that came before the cut's end ends a pause the process slept through", 100 * Ms, false, false, 0,
         6 * Ms, 6, 5 * Ms, 1 * Ms, PauseStep::End, 1 * Ms},
        {"a wait for input has no end of its own", 5 * Ms, false, false, 0, Never - BootNs, 0, 1 * Ms, Never,
         PauseStep::Sleep, Never - BootNs},
    };
    for (const StepCase& c : cases) {
        WakePlan plan;
        plan.LastFrameNs = BootNs + c.StartNs - c.SinceFrameNs;
        plan.FramePending = c.Pending;
        plan.CarriesKey = c.CarriesKey;
        const PauseSpan pause{BootNs + c.StartNs, c.EndNs == Never - BootNs ? Never : BootNs + c.EndNs,
                              c.PausesUntilKey};
        const PauseNext next = NextPauseStep(plan, pause, BootNs + c.NowNs, c.ArrivedNs == Never ? Never : BootNs + c.ArrivedNs);
        EXPECT_EQ(next.Step, c.Step) << c.What;
        EXPECT_EQ(next.AtNs, BootNs + c.AtNs) << c.What;
    }
}

// A round whose screen stops changing (its bugs penned in, say) with pauses
// of 3 ms, and one change in the middle of it; the process wakes early every
// earlyEveryNs besides (a signal, a resize), when not 0.
struct PennedRun {
    int Wakes = 0;
    int Presents = 0;
    int64_t ChangeWaitedNs = 0;
    int64_t SpanNs = 0;
};

PennedRun RunPenned(int64_t earlyEveryNs)
{
    WakePlan plan;
    NoteFrameWentOut(plan, BootNs);
    PennedRun run;
    int64_t nowNs = BootNs;
    int64_t logicNs = BootNs;
    const int64_t changeNs = BootNs + 501 * Ms;
    while (logicNs < BootNs + 1000 * Ms) {
        const PauseNext next = NextPauseStep(plan, PauseSpan{logicNs, logicNs + 3 * Ms, 0}, nowNs, TimeNever);
        if (next.Step == PauseStep::End) {
            logicNs = next.AtNs;
            if (logicNs == changeNs) NoteFramePending(plan, false);
        } else if (next.Step == PauseStep::Sleep) {
            EXPECT_GT(next.AtNs, nowNs);
            nowNs = earlyEveryNs == 0 ? next.AtNs : std::min(next.AtNs, nowNs + earlyEveryNs);
            ++run.Wakes;
        } else {
            ++run.Presents;
            run.ChangeWaitedNs = nowNs - changeNs;
            NoteFrameWentOut(plan, nowNs);
        }
    }
    run.SpanNs = nowNs - BootNs;
    return run;
}

// It wakes once a frame interval to look, not at every pause; a change after
// a look goes out at the next look, however often something else wakes it.
TEST(WakePlan, WithNothingToShowItLooksOnceAFrame)
{
    const PennedRun run = RunPenned(0);
    const int64_t frameIntervals = run.SpanNs / FrameIntervalNs;
    EXPECT_LE(run.Wakes, frameIntervals + 1) << "not at every pause";
    EXPECT_GE(run.Wakes, frameIntervals - 1) << "but at every frame interval";
    EXPECT_EQ(run.Presents, 1);
    EXPECT_LE(run.ChangeWaitedNs, FrameIntervalNs);
    for (const int64_t earlyNs : {5 * Ms, 7 * Ms, 11 * Ms}) {
        const PennedRun early = RunPenned(earlyNs);
        EXPECT_EQ(early.Presents, 1) << earlyNs;
        EXPECT_LE(early.ChangeWaitedNs, FrameIntervalNs) << "woken early every " << earlyNs << " ns";
    }
}

// The logic's clock through pauses: a pause's span runs from the running
// deadline, so overshoot is paid back; the logic leaves the real clock at a
// pause's start and stands at the end of each pause after it, never going
// back; a pause of pauses until a key counts the 1 ms pauses that passed.
TEST(LogicClock, PausesRunFromTheDeadline)
{
    struct Case {
        const char* What;
        bool UntilKey;
        int64_t DeadlineNs;   // the running deadline before, after BootNs (TimeLongAgo: none yet)
        int64_t NowNs;        // after BootNs
        unsigned Milliseconds;
        int64_t StartNs;      // the span, after BootNs
        int64_t EndNs;
    };
    constexpr int64_t None = TimeLongAgo;
    const Case cases[] = {
        {"the first pause starts now", false, None, 10 * Ms, 4, 10 * Ms, 14 * Ms},
        {"a pause after one that overshot starts at the last deadline", false, 8 * Ms, 10 * Ms, 4, 8 * Ms, 12 * Ms},
        {"a pause after one that ended early starts at its deadline", false, 12 * Ms, 10 * Ms, 4, 12 * Ms, 16 * Ms},
        {"after a stall the deadline starts afresh", false, 10 * Ms - DelayStallLimitNs - Ms, 10 * Ms, 4, 10 * Ms, 14 * Ms},
        {"pauses until a key start at the deadline", true, 8 * Ms, 10 * Ms, 50, 8 * Ms, 58 * Ms},
        {"pauses until a key, the first ones, start now", true, None, 10 * Ms, 50, 10 * Ms, 60 * Ms},
    };
    for (const Case& c : cases) {
        LogicClock clock;
        clock.DelayDeadlineNs = c.DeadlineNs == None ? None : BootNs + c.DeadlineNs;
        const PauseSpan pause = c.UntilKey ? BeginDelayUntilKey(clock, BootNs + c.NowNs, c.Milliseconds)
                                           : BeginDelay(clock, BootNs + c.NowNs, c.Milliseconds);
        EXPECT_EQ(pause.StartNs, BootNs + c.StartNs) << c.What;
        EXPECT_EQ(pause.EndNs, BootNs + c.EndNs) << c.What;
        EXPECT_EQ(pause.PausesUntilKey, c.UntilKey ? c.Milliseconds : 0u) << c.What;
        EXPECT_FALSE(clock.AtClock) << c.What;
        EXPECT_EQ(clock.LogicNs, BootNs + c.NowNs) << c.What << ": the logic leaves the clock where it stood";
        EndDelay(clock, pause.EndNs);
        EXPECT_EQ(clock.DelayDeadlineNs, pause.EndNs) << c.What;
        EXPECT_EQ(clock.LogicNs, std::max(BootNs + c.NowNs, pause.EndNs)) << c.What << ": never back in time";
        if (c.UntilKey) {
            EXPECT_EQ(PausesTaken(pause, pause.StartNs + 7 * Ms), 7u) << c.What;
        }
    }
}

// A reading taken on waking serves a pause only where a reading of its own,
// taken up to half the stall limit later, would have found the same pause,
// over at once.
TEST(LogicClock, AReadingOnWakingServesOnlyPausesThatEndedByIt)
{
    struct Case {
        const char* What;
        bool AtClock;
        int64_t DeadlineNs;   // after BootNs
        int64_t SeenNs;       // after BootNs
        unsigned Milliseconds;
        bool Ended;
    };
    const Case cases[] = {
        {"a pause that ended before the reading", false, 5 * Ms, 10 * Ms, 4, true},
        {"a pause that ends at the reading", false, 6 * Ms, 10 * Ms, 4, true},
        {"a pause that ends after the reading", false, 7 * Ms, 10 * Ms, 4, false},
        {"a pause of none at the reading", false, 10 * Ms, 10 * Ms, 0, true},
        {"the logic at the clock starts from the clock", true, 5 * Ms, 10 * Ms, 4, false},
        {"a deadline past half the stall limit is left to a reading of its own", false,
         10 * Ms - DelayStallLimitNs / 2 - 1, 10 * Ms, 4, false},
        {"a deadline at half the stall limit runs on", false, 10 * Ms - DelayStallLimitNs / 2, 10 * Ms, 4, true},
    };
    for (const Case& c : cases) {
        LogicClock clock;
        clock.AtClock = c.AtClock;
        clock.DelayDeadlineNs = BootNs + c.DeadlineNs;
        const int64_t seenNs = BootNs + c.SeenNs;
        EXPECT_EQ(DelayEndedBy(clock, seenNs, c.Milliseconds), c.Ended) << c.What;
        if (!c.Ended) continue;
        // Begun from the reading or from any later one, the pause is the
        // same span, and over.
        for (const int64_t laterNs : {int64_t(0), 3 * Ms, DelayStallLimitNs / 2}) {
            for (const bool untilKey : {false, true}) {
                LogicClock early = clock;
                LogicClock late = clock;
                const PauseSpan fromSeen = untilKey ? BeginDelayUntilKey(early, seenNs, c.Milliseconds)
                                                    : BeginDelay(early, seenNs, c.Milliseconds);
                const PauseSpan fromLater = untilKey ? BeginDelayUntilKey(late, seenNs + laterNs, c.Milliseconds)
                                                     : BeginDelay(late, seenNs + laterNs, c.Milliseconds);
                EXPECT_EQ(fromSeen.StartNs, fromLater.StartNs) << c.What;
                EXPECT_EQ(fromSeen.EndNs, fromLater.EndNs) << c.What;
                EXPECT_LE(fromSeen.EndNs, seenNs) << c.What;
            }
        }
    }
}

// Behind the clock the logic stands at each pause's end in turn; a second
// pause begun before the clock moves does not reset it to the clock.
TEST(LogicClock, BehindTheClockTheLogicStandsAtEachPausesEnd)
{
    LogicClock clock;
    const int64_t nowNs = BootNs + 100 * Ms;
    EndDelay(clock, BeginDelay(clock, nowNs - 20 * Ms, 4).EndNs);
    for (int pause = 0; pause < 3; ++pause) {
        const PauseSpan span = BeginDelay(clock, nowNs, 4);
        EXPECT_EQ(span.StartNs, clock.DelayDeadlineNs);
        EndDelay(clock, span.EndNs);
        EXPECT_EQ(clock.LogicNs, span.EndNs) << pause;
    }
    EXPECT_LT(clock.LogicNs, nowNs) << "still behind";
    clock.AtClock = true;
    BeginDelay(clock, nowNs, 4);
    EXPECT_EQ(clock.LogicNs, nowNs) << "after a wait for input, from the clock";
}

}  // namespace
