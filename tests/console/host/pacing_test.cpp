#include <gtest/gtest.h>

#include <cstdint>

#include "console/host/pacing.h"

namespace {

constexpr int64_t Ms = NanosPerMs;
constexpr int64_t BootNs = 5'000 * Ms;  // a clock reading long after start

TEST(FrameMark, ADueFrameCountsFromItsDueTimeUnlessAWholeIntervalLate)
{
    struct Case {
        const char* what;
        int64_t sinceDue;
        int64_t expectedSinceDue;
    };
    const Case cases[] = {
        {"on time", 0, 0},
        {"a wake-up 3 ms late", 3 * Ms, 0},
        {"a moment less than an interval late", FrameIntervalNs - 1, 0},
        {"a whole interval late: from now", FrameIntervalNs, FrameIntervalNs},
        {"after a long gap: from now", 500 * Ms, 500 * Ms},
    };
    const int64_t dueNs = FrameDueNs(BootNs);
    for (const Case& c : cases)
        EXPECT_EQ(DueFrameMarkNs(BootNs, dueNs + c.sinceDue), dueNs + c.expectedSinceDue) << c.what;
}

// Wake-ups that come late by up to 4 ms, as a browser's clamped timers do:
// a frame each time one is due keeps 60 frames a second, where counting from
// each frame's own time would lose one frame in every few.
TEST(FrameMark, LateWakeUpsKeepTheFrameRate)
{
    constexpr int64_t WakeNs = 4 * Ms;
    int64_t lastFrameNs = BootNs;
    int frames = 0;
    for (int64_t nowNs = BootNs + 1'300'000; nowNs < BootNs + 10'000 * Ms; nowNs += WakeNs) {
        if (!FrameGoesOutNow(nowNs, lastFrameNs, false, false)) continue;
        lastFrameNs = DueFrameMarkNs(lastFrameNs, nowNs);
        ++frames;
    }
    EXPECT_GE(frames, 599);
    EXPECT_LE(frames, 600);
}

}  // namespace
