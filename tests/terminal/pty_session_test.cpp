// The harness itself, on a plain shell: the checks the terminal tests rely on
// must be able to fail.

#include <gtest/gtest.h>

#include <signal.h>

#include "tests/terminal/pty_session.h"

namespace {

// Tries the harness out on short /bin/sh scripts, each in a fresh session whose terminal and
// processes belong to it alone. A test starts the script, pumps the session until a condition
// holds or the script ends, and only then looks at the status, the raw output, the emulated screen
// or the terminal settings. Several checks come with their opposite, such as settings changed and
// settings left alone. The last test starts no program and only hands fixed strings to the
// private-mode parser.
PtyOptions ShellRunning(const std::string& script)
{
    PtyOptions options;
    options.Program = "/bin/sh";
    options.Arguments = {"-c", script};
    return options;
}

// Searches one row at a time, so text that wraps onto the next row is not found. It sees only what
// has already been pumped into the emulator.
bool ScreenShows(const PtySession& session, const std::string& text)
{
    for (int row = 1; row <= session.Screen->Rows(); ++row) {
        if (session.Screen->RowText(row).find(text) != std::string::npos) return true;
    }
    return false;
}

TEST(PtySessionTest, ReportsExitCodesAndKillingSignals)
{
    PtySession exited;
    StartPty(exited, ShellRunning("exit 7"));
    ASSERT_TRUE(WaitForEnd(exited));
    EXPECT_TRUE(exited.Status.Exited);
    EXPECT_EQ(exited.Status.ExitCode, 7);

    PtySession killed;
    // The shell signals itself through $$; the sleep keeps it from reaching a normal exit instead.
    StartPty(killed, ShellRunning("kill -TERM $$; sleep 5"));
    ASSERT_TRUE(WaitForEnd(killed));
    EXPECT_FALSE(killed.Status.Exited);
    EXPECT_EQ(killed.Status.Signal, SIGTERM);
}

TEST(PtySessionTest, SeesTheTerminalLeftChangedAndLeftAlone)
{
    PtySession changed;
    StartPty(changed, ShellRunning("stty raw -echo"));
    ASSERT_TRUE(WaitForEnd(changed));
    EXPECT_NE(TermiosDifference(changed.TermiosBefore, CurrentTermios(changed)), "");

    PtySession untouched;
    // This stty only reads the settings, so an empty difference shows that starting and ending a
    // program changes nothing by itself.
    StartPty(untouched, ShellRunning("stty -a >/dev/null"));
    ASSERT_TRUE(WaitForEnd(untouched));
    EXPECT_EQ(TermiosDifference(untouched.TermiosBefore, CurrentTermios(untouched)), "");
}

TEST(PtySessionTest, GivesTheProgramItsSizeEnvironmentAndKeys)
{
    // ${NO_COLOR-none} gives "none" only when the variable is unset, not when it is empty. Each
    // read holds the script still: the first until the resize is done, the second while the screen
    // is looked at.
    PtyOptions options = ShellRunning("echo \"$TERM $LC_ALL ${NO_COLOR-none}\"; stty size; "
                                      "read line; echo \"got $line\"; stty size; read line");
    options.Columns = 70;
    options.Rows = 20;
    options.Term = "xterm";
    options.Locale = "C";
    PtySession session;
    StartPty(session, options);
    // stty size prints rows before columns, so 70 columns by 20 rows reads "20 70".
    ASSERT_TRUE(WaitUntil(session, [&] { return ScreenShows(session, "20 70"); }));
    EXPECT_TRUE(ScreenShows(session, "xterm C none"));

    ResizePty(session, 90, 30);
    SendBytes(session, "hello\r");
    ASSERT_TRUE(WaitUntil(session, [&] { return ScreenShows(session, "30 90"); }));
    EXPECT_TRUE(ScreenShows(session, "got hello"));
    EXPECT_NE(session.Output.find("got hello"), std::string::npos);
    SendBytes(session, "\r");
    EXPECT_TRUE(WaitForEnd(session));
}

TEST(PtySessionTest, KeepsStandardErrorApartAndCanCloseStandardInput)
{
    PtyOptions options = ShellRunning("echo to-the-terminal; echo to-errors >&2; "
                                      "test -t 0 || echo input-not-a-terminal");
    options.SeparateStderr = true;
    options.StdinNotTerminal = true;
    PtySession session;
    StartPty(session, options);
    ASSERT_TRUE(WaitForEnd(session));
    EXPECT_NE(session.Output.find("to-the-terminal"), std::string::npos);
    EXPECT_NE(session.Output.find("input-not-a-terminal"), std::string::npos);
    EXPECT_EQ(session.Output.find("to-errors"), std::string::npos);
    // The line end is a bare newline because a pipe, unlike the terminal, does not turn it into CR
    // LF.
    EXPECT_EQ(session.Errors, "to-errors\n");
}

// A program that stops itself with SIGTSTP really stops, as under a shell,
// and goes on where it was after "fg".
TEST(PtySessionTest, AProgramCanSuspendItselfAndBeResumed)
{
    PtySession session;
    StartPty(session, ShellRunning("stty raw; kill -TSTP $$; echo resumed; stty -raw"));
    ASSERT_TRUE(WaitUntil(session, [&] { return session.Status.Stopped; }));
    EXPECT_EQ(session.Status.Signal, SIGTSTP);
    EXPECT_NE(TermiosDifference(session.TermiosBefore, session.TermiosAtStop), "")
        << "the terminal is looked at while the program is stopped";
    ResumePty(session);
    ASSERT_TRUE(WaitForEnd(session));
    EXPECT_EQ(session.Status.Continues, 1);
    EXPECT_EQ(session.Status.ExitCode, 0);
    EXPECT_NE(session.Output.find("resumed"), std::string::npos);
}

TEST(PtySessionTest, FollowsPrivateModesToTheirLastState)
{
    struct Case {
        const char* Output;
        int Mode;
        int Expected;
    };
    // The less obvious cases: 71 must not pass for 7, a sequence without "?" sets no private mode,
    // and a sequence cut off before its h or l leaves the earlier state standing.
    const Case cases[] = {
        {"", 25, -1},
        {"\x1b[?25l", 25, 0},
        {"\x1b[?25l\x1b[?25h", 25, 1},
        {"\x1b[?1049;7;2004h", 7, 1},
        {"\x1b[?1049;7;2004h\x1b[?2004;7l", 2004, 0},
        {"\x1b[?1049h\x1b[?71l", 7, -1},
        {"\x1b[?7l\x1b[7h", 7, 0},
        {"\x1b[?7l\x1b[?7", 7, 0},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(LastPrivateMode(item.Output, item.Mode), item.Expected)
            << Printable(item.Output) << " mode " << item.Mode;
    }
}

}  // namespace
