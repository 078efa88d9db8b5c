// Every way the probe can end, and what it leaves behind: the exit status and
// the terminal exactly as it was found. Also a suspend and resume.

#include <gtest/gtest.h>

#include <signal.h>
#include <termios.h>

#include <string>

#include "tests/terminal/probe_fixture.h"

namespace {

using ExitTest = ProbeTest;

bool MainScreenIsBlank(const VtermScreen& screen)
{
    for (int row = 1; row <= screen.Rows(); ++row) {
        if (screen.RowText(row).find_first_not_of(' ') != std::string::npos) return false;
    }
    return true;
}

TEST_F(ExitTest, QEndsWithZeroAndLeavesTheTerminalAsFound)
{
    ASSERT_TRUE(StartProbe());
    EXPECT_TRUE(Session.Screen->AltScreen());
    EXPECT_EQ(LastPrivateMode(Session.Output, 7), 0) << "autowrap is off while it runs";
    EXPECT_NE(TermiosDifference(Session.TermiosBefore, CurrentTermios(Session)), "") << "raw while it runs";
    SendBytes(Session, "q");
    ASSERT_TRUE(WaitForEnd(Session));
    EXPECT_TRUE(Session.Status.Exited);
    EXPECT_EQ(Session.Status.ExitCode, 0);
    ExpectTerminalRestored("after q");
    EXPECT_TRUE(MainScreenIsBlank(*Session.Screen)) << "nothing was left on the main screen";
    EXPECT_EQ(ScreenBeforeLeaving()->RowText(ProbeKeyRow, 1, 7), "KEY 113") << "the last frame was shown";
}

struct BreakCase {
    const char* Name;
    const char* Bytes;   // typed, or
    int Signal;          // sent from outside
};

void PrintTo(const BreakCase& item, std::ostream* out) { *out << item.Name; }

class BreakTest : public ProbeTest, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(BreakTest, CtrlBreakShowsCaretCAndEndsWith255)
{
    ASSERT_TRUE(StartProbe());
    SendKey("a");
    if (GetParam().Signal != 0) {
        SendSignal(Session, GetParam().Signal);
    } else {
        SendBytes(Session, GetParam().Bytes);
    }
    ASSERT_TRUE(WaitForEnd(Session));
    EXPECT_TRUE(Session.Status.Exited);
    EXPECT_EQ(Session.Status.ExitCode, 255);
    ExpectTerminalRestored("after Ctrl-Break");
    const auto lastFrame = ScreenBeforeLeaving();
    EXPECT_EQ(lastFrame->RowText(ProbeCursorRow, ProbeCursorColumn, ProbeCursorColumn + 2), "^C ");
    EXPECT_EQ(lastFrame->CursorColumn(), 1) << "a line end follows";
    EXPECT_EQ(lastFrame->CursorRow(), ProbeCursorRow + 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, BreakTest,
                         ::testing::Values(BreakCase{"CtrlCTyped", "\x03", 0},
                                           BreakCase{"CtrlCInAPasteNotEnded", "\x1b[200~ab\x03", 0},
                                           BreakCase{"CtrlCInAStringNotEnded", "\x1b]0;a title\x03", 0},
                                           BreakCase{"Sigint", "", SIGINT}),
                         [](const auto& info) { return std::string(info.param.Name); });

class EndingSignalTest : public ProbeTest, public ::testing::WithParamInterface<int> {};

TEST_P(EndingSignalTest, TheTerminalIsRestoredAndTheSignalReported)
{
    const int signal = GetParam();
    ASSERT_TRUE(StartProbe());
    SendSignal(Session, signal);
    ASSERT_TRUE(WaitForEnd(Session));
    const bool endedBySignal = !Session.Status.Exited && Session.Status.Signal == signal;
    const bool reportedInCode = Session.Status.Exited && Session.Status.ExitCode == 128 + signal;
    if (signal == SIGSEGV || signal == SIGABRT) {
        // A sanitizer that takes the crash over ends with a code of its own.
        EXPECT_TRUE(endedBySignal || (Session.Status.Exited && Session.Status.ExitCode != 0));
    } else {
        EXPECT_TRUE(endedBySignal || reportedInCode)
            << "exited " << Session.Status.Exited << " code " << Session.Status.ExitCode << " signal "
            << Session.Status.Signal;
    }
    ExpectTerminalRestored(strsignal(signal));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalTest, ::testing::Values(SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// Memory the C++ runtime cannot supply, in the host or anywhere, is the
// same fatal error as the program's own heap running out.
TEST_F(ExitTest, MemoryTheRuntimeCannotSupplyIsRunTimeError203ShownAfterTheRestore)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator ends the program itself when memory runs out";
#endif
    ASSERT_TRUE(StartProbe());
    SendBytes(Session, "m");
    ASSERT_TRUE(WaitForEnd(Session));
    EXPECT_TRUE(Session.Status.Exited) << "signal " << Session.Status.Signal;
    EXPECT_EQ(Session.Status.ExitCode, 203);
    ExpectTerminalRestored("after memory ran out");
    EXPECT_NE(FindText(*Session.Screen, "Runtime error 203").Column, 0) << "on the main screen, after the restore";
    for (const char* word : {"error", "terminate"}) {
        EXPECT_EQ(FindText(*ScreenBeforeLeaving(), word).Column, 0) << word << ": nothing on the program's screen";
    }
}

TEST_F(ExitTest, StandardInputThatIsNoTerminalEndsWithOneAndDrawsNothing)
{
    PtyOptions options = ProbeOptions();
    options.StdinNotTerminal = true;
    options.SeparateStderr = true;
    StartPty(Session, options);
    ASSERT_TRUE(WaitForEnd(Session));
    EXPECT_TRUE(Session.Status.Exited);
    EXPECT_EQ(Session.Status.ExitCode, 1);
    EXPECT_NE(Session.Errors, "") << "a message says why";
    EXPECT_EQ(Session.Output, "") << "nothing was drawn";
    EXPECT_EQ(TermiosDifference(Session.TermiosBefore, CurrentTermios(Session)), "");
}

struct SuspendCase {
    const char* Name;
    const char* Bytes;
    int Signal;
};

void PrintTo(const SuspendCase& item, std::ostream* out) { *out << item.Name; }

class SuspendTest : public ProbeTest, public ::testing::WithParamInterface<SuspendCase> {};

TEST_P(SuspendTest, StopsWithTheTerminalRestoredAndRepaintsOnResume)
{
    ASSERT_TRUE(StartProbe());
    SendKey("a");
    if (GetParam().Signal != 0) {
        SendSignal(Session, GetParam().Signal);
    } else {
        SendBytes(Session, GetParam().Bytes);
    }
    ASSERT_TRUE(WaitUntil(Session, [&] { return Session.Status.Stopped; })) << "the program stops";
    EXPECT_TRUE(Session.Status.Signal == SIGTSTP || Session.Status.Signal == SIGSTOP);
    EXPECT_EQ(TermiosDifference(Session.TermiosBefore, Session.TermiosAtStop), "");
    EXPECT_TRUE(WaitUntil(Session, [&] { return !Session.Screen->AltScreen(); }));
    EXPECT_TRUE(Session.Screen->CursorVisible());
    EXPECT_EQ(LastCursorShapeRequest(Session.Output), 0) << "the terminal's default cursor shape";
    EXPECT_NE(LastPrivateMode(Session.Output, 7), 0);
    EXPECT_NE(LastPrivateMode(Session.Output, 2004), 1);
    EXPECT_TRUE(MainScreenIsBlank(*Session.Screen));

    const size_t beforeResume = Session.Output.size();
    ResumePty(Session);
    ASSERT_TRUE(WaitUntil(Session, [&] { return Session.Status.Continues == 1; }));
    ASSERT_TRUE(WaitForProbeScreen()) << "everything is painted again";
    EXPECT_TRUE(Session.Screen->AltScreen());
    EXPECT_EQ(Text(ProbeKeyRow, 1, 6), "KEY 97");
    EXPECT_EQ(Cell(ProbeColourLeft + 14, ProbeColourTop + 1).Foreground, TerminalColourOf(14));
    EXPECT_NE(Session.Output.find("\x1b[?2004h", beforeResume), std::string::npos);
    EXPECT_NE(TermiosDifference(Session.TermiosBefore, CurrentTermios(Session)), "") << "raw again";
    EXPECT_EQ(SendKey("\x1b[1;5C"), "KEY 0 116") << "keys work after the resume";

    SendBytes(Session, "q");
    ASSERT_TRUE(WaitForEnd(Session));
    EXPECT_EQ(Session.Status.ExitCode, 0);
    ExpectTerminalRestored("after q");
}

INSTANTIATE_TEST_SUITE_P(Ways, SuspendTest,
                         ::testing::Values(SuspendCase{"CtrlZTyped", "\x1a", 0},
                                           SuspendCase{"Sigtstp", "", SIGTSTP}),
                         [](const auto& info) { return std::string(info.param.Name); });

// While the program is stopped the user may change the terminal's modes (with
// stty, say); they are the ones the end gives back, not those of the start.
// Stopped from outside, the program finds its own raw modes still there, or
// the ones the shell put back when it took the terminal, which is what the
// test plays here.
class ModesChangedWhileStoppedTest : public ProbeTest, public ::testing::WithParamInterface<SuspendCase> {};

TEST_P(ModesChangedWhileStoppedTest, AreTheModesGivenBackAtTheEnd)
{
    ASSERT_TRUE(StartProbe());
    EXPECT_EQ(SendKey("a"), "KEY 97");
    if (GetParam().Signal != 0) {
        SendSignal(Session, GetParam().Signal);
    } else {
        SendBytes(Session, GetParam().Bytes);
    }
    ASSERT_TRUE(WaitUntil(Session, [&] { return Session.Status.Stopped; })) << "the program stops";
    termios changed = Session.TermiosBefore;
    changed.c_cc[VERASE] = 8;
    changed.c_lflag ^= ECHOCTL;
    changed.c_iflag ^= IXANY;
    ASSERT_EQ(tcsetattr(Session.Master, TCSANOW, &changed), 0);
    changed = CurrentTermios(Session);
    ASSERT_NE(TermiosDifference(Session.TermiosBefore, changed), "");

    ResumePty(Session);
    ASSERT_TRUE(WaitUntil(Session, [&] { return Session.Status.Continues == 1; }));
    ASSERT_TRUE(WaitForProbeScreen());
    EXPECT_EQ(SendKey("x"), "KEY 120") << "keys work after the resume";
    EXPECT_NE(TermiosDifference(changed, CurrentTermios(Session)), "") << "raw again";
    SendBytes(Session, "q");
    ASSERT_TRUE(WaitForEnd(Session));
    EXPECT_EQ(Session.Status.ExitCode, 0);
    EXPECT_EQ(TermiosDifference(changed, CurrentTermios(Session)), "") << "the modes as changed";
    Session.TermiosBefore = changed;
    ExpectTerminalRestored("after q");
}

INSTANTIATE_TEST_SUITE_P(Ways, ModesChangedWhileStoppedTest,
                         ::testing::Values(SuspendCase{"CtrlZTyped", "\x1a", 0},
                                           SuspendCase{"Sigstop", "", SIGSTOP}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Under make, or a script, the program shares its process group with the
// one waiting for it; the suspend must stop that one too, as the terminal's
// own suspend character would, or the shell never gets the terminal back.
TEST_F(ExitTest, CtrlZStopsTheWholeJobTheProgramRunsIn)
{
    PtyOptions options = ProbeOptions();
    options.Program = "/bin/sh";
    options.Arguments = {"-c", "\"$0\"; exit $?", CRAWLY_CONSOLE_PROBE};
    ASSERT_TRUE(StartProbe(options));
    SendKey("a");
    SendBytes(Session, "\x1a");
    ASSERT_TRUE(WaitUntil(Session, [&] { return Session.Status.Stopped; })) << "the shell around the probe stops";
    EXPECT_EQ(TermiosDifference(Session.TermiosBefore, Session.TermiosAtStop), "");

    ResumePty(Session);
    ASSERT_TRUE(WaitUntil(Session, [&] { return Session.Status.Continues == 1; }));
    ASSERT_TRUE(WaitForProbeScreen()) << "everything is painted again";
    EXPECT_EQ(SendKey("x"), "KEY 120") << "keys work after the resume";
    SendBytes(Session, "q");
    ASSERT_TRUE(WaitForEnd(Session));
    EXPECT_TRUE(Session.Status.Exited);
    EXPECT_EQ(Session.Status.ExitCode, 0);
    ExpectTerminalRestored("after q");
}

}  // namespace
