#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/host/terminal/terminal_host.h"
#include "console/host/terminal/terminal_layout.h"
#include "console/host/terminal/terminal_modes.h"
#include "console/host/pacing.h"

namespace {

constexpr int64_t Ms = NanosPerMs;
constexpr int64_t BootNs = 5'000 * Ms;  // a clock reading long after start

TEST(DelayDeadline, RunsOnFromTheLastDeadlineUnlessStalled)
{
    struct Case {
        const char* what;
        int64_t deadline;
        int64_t now;
        unsigned ms;
        int64_t expected;
    };
    const Case cases[] = {
        {"first pause starts now", TimeLongAgo, BootNs, 3, BootNs + 3 * Ms},
        {"overshoot is paid back", BootNs, BootNs + Ms / 4, 1, BootNs + Ms},
        {"work between pauses is paid back", BootNs, BootNs + 150 * Ms, 2, BootNs + 2 * Ms},
        {"a pause still ahead is added to", BootNs + 4 * Ms, BootNs, 1, BootNs + 5 * Ms},
        {"a stall restarts from now", BootNs, BootNs + DelayStallLimitNs + 1, 5,
         BootNs + DelayStallLimitNs + 1 + 5 * Ms},
        {"just within the stall limit is raced", BootNs, BootNs + DelayStallLimitNs, 5, BootNs + 5 * Ms},
        {"a zero pause keeps the deadline", BootNs, BootNs + Ms, 0, BootNs},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NextDelayDeadline(c.deadline, c.now, c.ms), c.expected) << c.what;
    }
}

TEST(DelayDeadline, AKeySeenInsideAPauseEndsItAtTheNextWholeMillisecond)
{
    struct Case {
        const char* what;
        int64_t seen;   // after the pause's start
        unsigned pauses;
        unsigned expected;
    };
    const Case cases[] = {
        {"a key waiting at the start still waits for the first pause", 0, 5, 1},
        {"a key seen early in the first pause", Ms / 3, 5, 1},
        {"a key seen at the end of the first pause", Ms, 5, 1},
        {"a key seen just after it", Ms + 1, 5, 2},
        {"a key seen in the fourth pause", 3 * Ms + Ms / 2, 6, 4},
        {"a key seen at the last pause's end", 6 * Ms, 6, 6},
        {"a key seen after a late wake-up", 9 * Ms, 6, 6},
        {"a clock read before the start", -Ms, 3, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(PausesUntilSeen(BootNs, BootNs + c.seen, c.pauses), c.expected) << c.what;
}

TEST(FrameCap, HoldsBackFramesOfThePaceButNotTheFrameOfAKey)
{
    struct Case {
        const char* what;
        int64_t sinceLast;
        bool carriesKey;
        bool keysWaiting;
        bool expected;
    };
    const Case cases[] = {
        {"bugs alone, just after a frame", Ms, false, false, false},
        {"bugs alone, a moment before the interval ends", FrameIntervalNs - 1, false, false, false},
        {"bugs alone, once the interval is over", FrameIntervalNs, false, false, true},
        {"a key's effect, just after a frame", Ms, true, false, true},
        {"a key's effect with more keys still to read", Ms, true, true, false},
        {"a key's effect with more keys, once the interval is over", FrameIntervalNs, true, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrameGoesOutNow(BootNs + c.sinceLast, BootNs, c.carriesKey, c.keysWaiting), c.expected) << c.what;
}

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

// A sleeper that always wakes late: the pace must still match the sum of the
// pauses, off by no more than one wake-up's lateness, however many pauses.
TEST(DelayDeadline, PaceOfManyPausesMatchesTheirSum)
{
    constexpr int64_t LatenessNs = 80'000;
    constexpr int64_t WorkNs = 20'000;
    std::mt19937 random(7);
    int64_t now = BootNs;
    int64_t deadline = TimeLongAgo;
    int64_t nominal = 0;
    for (int tick = 0; tick < 50; ++tick) {
        for (int turn = 0; turn < 24; ++turn) {
            const int pauses = 1 + int(random() % 6);
            for (int pause = 0; pause < pauses; ++pause) {
                deadline = NextDelayDeadline(deadline, now, 1);
                if (now < deadline) now = deadline + LatenessNs;
                nominal += Ms;
                now += WorkNs;
            }
        }
    }
    const int64_t elapsed = now - BootNs;
    EXPECT_GE(elapsed, nominal);
    EXPECT_LE(elapsed, nominal + LatenessNs + WorkNs);
}

TEST(WaitTimes, DecoderCallerAndSpan)
{
    EXPECT_EQ(DecoderWakeNs(-1, BootNs), TimeNever);
    EXPECT_EQ(DecoderWakeNs(BootNs / Ms + 50, BootNs), BootNs + 50 * Ms);
    // A deadline already reached must not give a wait of zero again and again.
    const int64_t now = BootNs + Ms / 2;
    EXPECT_EQ(DecoderWakeNs(BootNs / Ms, now), BootNs + Ms);
    EXPECT_EQ(DecoderWakeNs(BootNs / Ms + 1, BootNs + Ms), BootNs + 2 * Ms);

    EXPECT_EQ(CallerWakeNs(-1, BootNs), TimeNever);
    EXPECT_EQ(CallerWakeNs(0, BootNs), BootNs);
    EXPECT_EQ(CallerWakeNs(20, BootNs), BootNs + 20 * Ms);

    timespec span {};
    EXPECT_FALSE(WaitSpan(TimeNever, BootNs, span));
    ASSERT_TRUE(WaitSpan(BootNs + 1'500 * Ms + 7, BootNs, span));
    EXPECT_EQ(span.tv_sec, 1);
    EXPECT_EQ(span.tv_nsec, 500 * Ms + 7);
    ASSERT_TRUE(WaitSpan(BootNs - Ms, BootNs, span));
    EXPECT_EQ(span.tv_sec, 0);
    EXPECT_EQ(span.tv_nsec, 0);
}

TEST(FrameCap, FirstFrameGoesAtOnceAndTheNextAfterOneInterval)
{
    EXPECT_LE(FrameDueNs(TimeLongAgo), 0);
    EXPECT_EQ(FrameDueNs(BootNs), BootNs + FrameIntervalNs);
    // About 60 frames a second.
    EXPECT_GE(1'000 * Ms / FrameIntervalNs, 59);
    EXPECT_LE(1'000 * Ms / FrameIntervalNs, 60);
}

termios CookedTermios()
{
    termios modes {};
    modes.c_iflag = BRKINT | ICRNL | INLCR | IXON | IXOFF | IXANY | ISTRIP | IUTF8 | IMAXBEL;
    modes.c_oflag = OPOST | ONLCR;
    modes.c_lflag = ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN | ECHOCTL;
    modes.c_cflag = CS7 | PARENB | CREAD | HUPCL;
    modes.c_cc[VINTR] = 3;
    modes.c_cc[VMIN] = 0;
    modes.c_cc[VTIME] = 5;
    cfsetispeed(&modes, B38400);
    cfsetospeed(&modes, B38400);
    return modes;
}

TEST(RawTermios, TurnsOffKeySignalsFlowControlTranslationAndOutputProcessing)
{
    const termios cooked = CookedTermios();
    const termios raw = RawTermios(cooked);
    EXPECT_EQ(raw.c_lflag & (ECHO | ECHONL | ICANON | ISIG | IEXTEN), 0U);
    EXPECT_EQ(raw.c_iflag & (BRKINT | ICRNL | INLCR | IXON | IXOFF | IXANY | ISTRIP), 0U);
    EXPECT_EQ(raw.c_oflag & OPOST, 0U);
    EXPECT_EQ(raw.c_cflag & (CSIZE | PARENB), tcflag_t(CS8));
    EXPECT_EQ(raw.c_cc[VMIN], 1);
    EXPECT_EQ(raw.c_cc[VTIME], 0);
    // What raw mode has no business with stays as found, to be found again.
    EXPECT_NE(raw.c_iflag & IUTF8, 0U);
    EXPECT_NE(raw.c_cflag & CREAD, 0U);
    EXPECT_NE(raw.c_cflag & HUPCL, 0U);
    EXPECT_EQ(raw.c_cc[VINTR], 3);
    EXPECT_EQ(cfgetospeed(&raw), speed_t(B38400));
}

// The private modes a string sets or resets, in order: "?1049h" and so on.
std::vector<std::string> PrivateModes(std::string_view bytes)
{
    std::vector<std::string> modes;
    for (size_t at = bytes.find("\x1b[?"); at != std::string_view::npos; at = bytes.find("\x1b[?", at + 1)) {
        const size_t end = bytes.find_first_of("hl", at);
        modes.emplace_back(bytes.substr(at + 2, end - at - 1));
    }
    return modes;
}

TEST(SessionBytes, LeavingUndoesEnteringInReverseOrder)
{
    const std::vector<std::string> entered = PrivateModes(SessionEnterBytes);
    ASSERT_EQ(entered, (std::vector<std::string>{"?1049h", "?7l", "?2004h"}));
    const std::string leave = SessionLeaveBytes("");
    std::vector<std::string> undone = PrivateModes(leave);
    ASSERT_FALSE(undone.empty());
    EXPECT_EQ(undone.front(), "?25h") << "the cursor is shown again";
    undone.erase(undone.begin());
    ASSERT_EQ(undone.size(), entered.size());
    for (size_t i = 0; i < entered.size(); ++i) {
        std::string expected = entered[entered.size() - 1 - i];
        expected.back() = expected.back() == 'h' ? 'l' : 'h';
        EXPECT_EQ(undone[i], expected);
    }
    EXPECT_EQ(leave.rfind("\x1b[0m", 0), 0U) << "the pen is reset before anything else";
    EXPECT_EQ(leave.find(" q"), std::string::npos) << "no shape reset for a terminal without one";

    const std::string withShape = SessionLeaveBytes(CursorShapeDefault);
    const size_t shape = withShape.find("\x1b[0 q");
    ASSERT_NE(shape, std::string::npos);
    EXPECT_GT(shape, withShape.find("\x1b[?25h"));
    EXPECT_LT(shape, withShape.find("\x1b[?1049l"));
}

TEST(TerminalChoices, TermNamesLocalesAndColour)
{
    EXPECT_NE(TermNameProblem(nullptr), nullptr);
    EXPECT_NE(TermNameProblem(""), nullptr);
    EXPECT_NE(TermNameProblem("dumb"), nullptr);
    EXPECT_EQ(TermNameProblem("xterm-256color"), nullptr);
    EXPECT_EQ(TermNameProblem("dumber"), nullptr) << "terminfo decides about other names";

    for (const char* utf8 : {"UTF-8", "utf-8", "utf8", "UTF8"}) EXPECT_TRUE(CodesetIsUtf8(utf8)) << utf8;
    for (const char* other : {"ANSI_X3.4-1968", "ISO-8859-1", "UTF-16", ""})
        EXPECT_FALSE(CodesetIsUtf8(other)) << other;

    struct Case {
        int colours;
        const char* noColour;
        bool monochrome;
    };
    const Case cases[] = {
        {256, nullptr, false}, {16, nullptr, false}, {8, nullptr, false}, {2, nullptr, true},
        {-1, nullptr, true},   {-2, nullptr, true},  {256, "1", true},    {256, "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShowsMonochrome(c.colours, c.noColour), c.monochrome)
            << c.colours << " colours, NO_COLOR " << (c.noColour ? c.noColour : "(unset)");
    }
}

TEST(ScreenPlacementOnTerminal, CentresWhenLargerAndHoldsWhenSmaller)
{
    struct Case {
        int columns;
        int rows;
        int originColumn;
        int originRow;
        bool tooSmall;
    };
    const Case cases[] = {
        {80, 25, 1, 1, false},  {100, 30, 11, 3, false}, {81, 26, 1, 1, false},
        {82, 27, 2, 2, false},  {200, 25, 61, 1, false}, {79, 25, 1, 1, true},
        {80, 24, 1, 1, true},   {60, 20, 1, 1, true},    {120, 20, 21, 1, true},
        {0, 0, 1, 1, false},
    };
    for (const Case& c : cases) {
        const ScreenPlacement placement = PlaceScreen(c.columns, c.rows);
        EXPECT_EQ(placement.OriginColumn, c.originColumn) << c.columns << " x " << c.rows;
        EXPECT_EQ(placement.OriginRow, c.originRow) << c.columns << " x " << c.rows;
        EXPECT_EQ(placement.TooSmall, c.tooSmall) << c.columns << " x " << c.rows;
    }
}

TEST(ScreenPlacementOnTerminal, NoticeClearsAndFitsANarrowTerminal)
{
    const std::string notice = SizeNoticeBytes(44, 12);
    EXPECT_NE(notice.find("\x1b[2J"), std::string::npos);
    EXPECT_NE(notice.find("80 x 25"), std::string::npos);
    EXPECT_NE(notice.find("44 x 12"), std::string::npos);
    const std::string text = notice.substr(notice.find("\x1b[2J") + 4);
    size_t lineStart = 0;
    for (size_t end = text.find("\r\n"); lineStart < text.size(); end = text.find("\r\n", lineStart)) {
        if (end == std::string::npos) end = text.size();
        EXPECT_LE(end - lineStart, 44U) << text.substr(lineStart, end - lineStart);
        lineStart = end + 2;
    }
}

TEST(KeyRouting, BreakSuspendAndKeys)
{
    struct Case {
        DecodedKey key;
        bool canSuspend;
        KeyRoute route;
    };
    const Case cases[] = {
        {{3, 0}, true, KeyRoute::Break},    {{3, 0}, false, KeyRoute::Break},
        {{26, 0}, true, KeyRoute::Suspend}, {{26, 0}, false, KeyRoute::Queue},
        {{0, 72}, true, KeyRoute::Queue},   {{0, 46}, true, KeyRoute::Queue},
        {{27, 0}, true, KeyRoute::Queue},   {{'a', 0}, true, KeyRoute::Queue},
        {{0, 0}, true, KeyRoute::Drop},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RouteKey(c.key, c.canSuspend), c.route)
            << int(c.key.Code) << "/" << int(c.key.Scan) << (c.canSuspend ? "" : " no job control");
    }
}

}  // namespace
