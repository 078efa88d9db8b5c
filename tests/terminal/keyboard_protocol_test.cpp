// The progressive keyboard protocol at a terminal that speaks it, at one that
// does not, and at one that answers nothing: turned on only after the
// terminal said yes, its reports decoded to the same keys, and turned off on
// every way out and while the program is suspended.

#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <string_view>

#include "tests/terminal/probe_fixture.h"

namespace {

PtyOptions OptionsAnswering(PtyAnswers answers)
{
    PtyOptions options = ProbeOptions();
    options.Answers = answers;
    return options;
}

class KeyboardProtocolTest : public ProbeTest {
protected:
    [[nodiscard]] bool StartSpeakingTerminal()
    {
        if (!StartProbe(OptionsAnswering(PtyAnswers::KeyboardProtocol))) return false;
        return WaitUntil(Session, [&] { return KeyboardProtocolDepth(Session.Output) == 1; });
    }

    // The mode was taken back before the alternate screen was left.
    void ExpectProtocolOffBeforeTheMainScreen(const char* when)
    {
        SCOPED_TRACE(when);
        EXPECT_EQ(KeyboardProtocolDepth(Session.Output), 0);
        const size_t pop = Session.Output.rfind("\x1b[<u");
        const size_t mainScreen = Session.Output.rfind("\x1b[?1049l");
        ASSERT_NE(pop, std::string::npos);
        ASSERT_NE(mainScreen, std::string::npos);
        EXPECT_LT(pop, mainScreen) << "the alternate screen's own mode is popped while it is shown";
    }
};

TEST_F(KeyboardProtocolTest, ItIsAskedAboutAtStartAndTurnedOnOnlyAfterTheAnswer)
{
    ASSERT_TRUE(StartSpeakingTerminal());
    const std::string& output = Session.Output;
    const size_t question = output.find("\x1b[?u\x1b[c");
    ASSERT_NE(question, std::string::npos) << "the question goes with a device attributes request";
    EXPECT_GT(output.find("\x1b[>1u"), question);
    EXPECT_GT(output.find("\x1b[>1u"), output.find("\x1b[?1049h")) << "pushed for the alternate screen";
    SendBytes(Session, "q");
    ASSERT_TRUE(WaitForEnd(Session));
}

TEST_F(KeyboardProtocolTest, ItsReportsGiveTheSameKeysAsEveryOtherTerminal)
{
    struct Case {
        const char* Name;
        const char* Bytes;
        const char* Shown;
    };
    const Case cases[] = {
        {"Escape", "\x1b[27u", "KEY 27"},
        {"Alt-Y", "\x1b[121;3u", "KEY 0 21"},
        {"Alt-P", "\x1b[112;3u", "KEY 0 25"},
        {"Alt-N with Shift", "\x1b[110;4u", "KEY 0 49"},
        {"Ctrl-A", "\x1b[97;5u", "KEY 1"},
        {"Ctrl-Left", "\x1b[1;5D", "KEY 0 115"},
        {"Ctrl-Right", "\x1b[1;5C", "KEY 0 116"},
        {"Up", "\x1b[A", "KEY 0 72"},
        {"F1", "\x1b[P", "KEY 0 59"},
        {"F3", "\x1b[13~", "KEY 0 61"},
        {"F4", "\x1b[S", "KEY 0 62"},
        {"F10", "\x1b[21~", "KEY 0 68"},
        {"keypad 7", "\x1b[57406u", "KEY 55"},
        {"keypad Home", "\x1b[57423u", "KEY 0 71"},
        {"Enter", "\r", "KEY 13"},
        {"typed text", "z", "KEY 122"},
    };
    ASSERT_TRUE(StartSpeakingTerminal());
    for (const Case& key : cases) EXPECT_EQ(SendKey(key.Bytes), key.Shown) << key.Name;
    // An Escape and a letter at once are two keys, not Alt and the letter.
    SendBytes(Session, "\x1b[27ua");
    EXPECT_EQ(WaitForKeyCount(KeysShown + 2), "KEY 97");
    SendBytes(Session, "q");
    ASSERT_TRUE(WaitForEnd(Session));
}

struct WayOut {
    const char* Name;
    const char* Bytes;   // typed, or
    int Signal;          // sent from outside
    bool Exited;
    int Code;            // the exit status, or the signal that ended it
};

void PrintTo(const WayOut& way, std::ostream* out) { *out << way.Name; }

class KeyboardProtocolExitTest : public KeyboardProtocolTest, public ::testing::WithParamInterface<WayOut> {};

TEST_P(KeyboardProtocolExitTest, EveryWayOutTurnsItOff)
{
    const WayOut& way = GetParam();
    ASSERT_TRUE(StartSpeakingTerminal());
    if (way.Signal != 0) {
        SendSignal(Session, way.Signal);
    } else {
        SendBytes(Session, way.Bytes);
    }
    ASSERT_TRUE(WaitForEnd(Session));
    if (way.Exited) {
        EXPECT_TRUE(Session.Status.Exited);
        EXPECT_EQ(Session.Status.ExitCode, way.Code);
    } else {
        EXPECT_TRUE(Session.Status.Signal == way.Code ||
                    (Session.Status.Exited && Session.Status.ExitCode == 128 + way.Code));
    }
    ExpectProtocolOffBeforeTheMainScreen(way.Name);
    ExpectTerminalRestored(way.Name);
}

INSTANTIATE_TEST_SUITE_P(Ways, KeyboardProtocolExitTest,
                         ::testing::Values(WayOut{"Quit", "q", 0, true, 0},
                                           WayOut{"CtrlCReport", "\x1b[99;5u", 0, true, 255},
                                           WayOut{"Sigint", "", SIGINT, true, 255},
                                           WayOut{"Sigterm", "", SIGTERM, false, SIGTERM},
                                           WayOut{"Sighup", "", SIGHUP, false, SIGHUP}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(KeyboardProtocolTest, ASuspendTurnsItOffAndTheResumeOnAgain)
{
    ASSERT_TRUE(StartSpeakingTerminal());
    SendBytes(Session, "\x1b[122;5u");
    ASSERT_TRUE(WaitUntil(Session, [&] { return Session.Status.Stopped; })) << "Ctrl-Z's report suspends";
    EXPECT_TRUE(WaitUntil(Session, [&] { return !Session.Screen->AltScreen(); }));
    ExpectProtocolOffBeforeTheMainScreen("while stopped");

    ResumePty(Session);
    ASSERT_TRUE(WaitUntil(Session, [&] { return Session.Status.Continues == 1; }));
    ASSERT_TRUE(WaitForProbeScreen());
    EXPECT_TRUE(WaitUntil(Session, [&] { return KeyboardProtocolDepth(Session.Output) == 1; }))
        << "on again for the alternate screen";
    EXPECT_EQ(SendKey("\x1b[P"), "KEY 0 59") << "its keys decode after the resume";
    SendBytes(Session, "q");
    ASSERT_TRUE(WaitForEnd(Session));
    ExpectProtocolOffBeforeTheMainScreen("after q");
    ExpectTerminalRestored("after q");
}

// A continue without a stop is told from one after a stop by nothing the
// program can see; whichever it is, the session after it is the one before.
TEST_F(KeyboardProtocolTest, ContinuesWithoutAStopLeaveItOnOnce)
{
    ASSERT_TRUE(StartSpeakingTerminal());
    EXPECT_EQ(SendKey("a"), "KEY 97");
    for (int sent = 0; sent < 200; ++sent) {
        SendSignal(Session, SIGCONT);
        if (sent % 20 == 0) {
            EXPECT_EQ(SendKey("z"), "KEY 122");
        }
    }
    EXPECT_EQ(SendKey("\x1b[P"), "KEY 0 59") << "its keys still decode";
    EXPECT_EQ(KeyboardProtocolDepth(Session.Output), 1) << "pushed once, however many continues came";
    ASSERT_TRUE(WaitForProbeScreen());
    EXPECT_TRUE(Session.Screen->AltScreen());
    EXPECT_NE(TermiosDifference(Session.TermiosBefore, CurrentTermios(Session)), "") << "still raw";
    SendBytes(Session, "q");
    ASSERT_TRUE(WaitForEnd(Session));
    EXPECT_EQ(Session.Status.ExitCode, 0);
    ExpectProtocolOffBeforeTheMainScreen("after q");
    ExpectTerminalRestored("after q");
}

TEST_F(KeyboardProtocolTest, ATerminalWithoutItNeverHasItTurnedOnAndKeepsTheEscapeWait)
{
    ASSERT_TRUE(StartProbe(OptionsAnswering(PtyAnswers::Attributes)));
    EXPECT_NE(Session.Output.find("\x1b[?u\x1b[c"), std::string::npos) << "asked all the same";
    EXPECT_EQ(SendKey("\x1b"), "KEY 27") << "a bare Escape, after its wait";
    EXPECT_EQ(SendKey("\x1by"), "KEY 0 21") << "ESC and a letter at once is Alt";
    EXPECT_EQ(SendKey("\x1b[Pz"), "KEY 122") << "a bare CSI P is no F1 here";
    SendBytes(Session, "q");
    ASSERT_TRUE(WaitForEnd(Session));
    EXPECT_EQ(Session.Output.find("\x1b[>"), std::string::npos) << "never pushed";
    EXPECT_EQ(Session.Output.find("\x1b[<u"), std::string::npos) << "nothing to pop";
    ExpectTerminalRestored("after q");
}

// The start draws and reads keys before any answer has come: it never waits
// for one.
TEST_F(KeyboardProtocolTest, TheStartWaitsForNoAnswer)
{
    ASSERT_TRUE(StartProbe(OptionsAnswering(PtyAnswers::Nothing)));
    EXPECT_EQ(SendKey("a"), "KEY 97");
    EXPECT_EQ(SendKey("\x1b[B"), "KEY 0 80");
    SendBytes(Session, "q");
    ASSERT_TRUE(WaitForEnd(Session));
    EXPECT_EQ(Session.Status.ExitCode, 0);
    EXPECT_EQ(Session.Output.find("\x1b[>"), std::string::npos);
    ExpectTerminalRestored("after q");
}

// The terminal's answers to the start's question, split across reads or
// trickling in a byte at a time more slowly than any key's sequence, are
// still answers: none of their bytes reaches the program as a key.
class SlowAnswerTest : public KeyboardProtocolTest {
protected:
    // Starts the probe at a terminal that answers nothing by itself, and
    // waits for the question, which the test answers.
    [[nodiscard]] bool StartAsked()
    {
        StartPty(Session, OptionsAnswering(PtyAnswers::Nothing));
        return WaitUntil(Session, [&] { return Session.Output.find("\x1b[?u\x1b[c") != std::string::npos; });
    }

    void Trickle(std::string_view bytes, int gapMs)
    {
        for (const char c : bytes) {
            SendBytes(Session, std::string_view(&c, 1));
            PumpFor(Session, gapMs);
        }
    }
};

TEST_F(SlowAnswerTest, AnAnswerSplitLongerThanAnySequencesWindowTypesNothing)
{
    ASSERT_TRUE(StartAsked());
    SendBytes(Session, "\x1b[?6");
    PumpFor(Session, 400);
    SendBytes(Session, "2;22c");
    ASSERT_TRUE(WaitForProbeScreen());
    EXPECT_EQ(SendKey("z"), "KEY 122") << "the first key the probe read";
    EXPECT_EQ(SendKey("\x1b"), "KEY 27") << "a bare Escape, after its own wait";
    SendBytes(Session, "q");
    ASSERT_TRUE(WaitForEnd(Session));
    EXPECT_EQ(Session.Status.ExitCode, 0);
}

TEST_F(SlowAnswerTest, AnAnswerTricklingInAByteAtATimeIsNoEscape)
{
    ASSERT_TRUE(StartAsked());
    SendBytes(Session, "\x1b[?1u");
    Trickle("\x1b[?62;22c", 160);
    ASSERT_TRUE(WaitForProbeScreen());
    EXPECT_TRUE(WaitUntil(Session, [&] { return KeyboardProtocolDepth(Session.Output) == 1; }))
        << "the keyboard protocol's answer was taken";
    EXPECT_EQ(SendKey("z"), "KEY 122") << "the first key the probe read";
    EXPECT_FALSE(Session.Status.Ended) << "no Escape ended it";
    SendBytes(Session, "q");
    ASSERT_TRUE(WaitForEnd(Session));
    EXPECT_EQ(Session.Status.ExitCode, 0);
}

}  // namespace
