// The game in a terminal while the kernel refuses the calls it waits with,
// as a filter of system calls older than them does (EPERM): strace makes the
// real executable's calls fail. Keys are still read, Escape and Ctrl-C still
// work, and the program sleeps at its prompt instead of spinning.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/terminal/pty_session.h"
#include "tests/terminal/terminal_checks.h"
#include "tests/terminal/title_screen_expected.h"

namespace {

struct RefusedCase {
    const char* Name;
    const char* Calls;   // refused, as strace names them
    int TriesAtMost;     // how often each may be tried: once, and then never again
};

void PrintTo(const RefusedCase& item, std::ostream* out) { *out << item.Name; }

// The game is strace's child.
pid_t TracedGame(const PtySession& session)
{
    std::ifstream children("/proc/" + std::to_string(session.Program) + "/task/" + std::to_string(session.Program) +
                           "/children");
    pid_t game = 0;
    children >> game;
    return game;
}

int64_t CpuNs(pid_t pid)
{
    std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
    int64_t runNs = -1;
    schedstat >> runNs;
    return runNs;
}

int CallsIn(const std::string& log, const std::string& call)
{
    int count = 0;
    for (size_t at = log.find(call + "("); at != std::string::npos; at = log.find(call + "(", at + 1)) {
        if (at == 0 || log[at - 1] == ' ') ++count;
    }
    return count;
}

class RefusedWaitTest : public ::testing::TestWithParam<RefusedCase> {
protected:
    PtySession Session;
    std::string LogPath = ::testing::TempDir() + "refused_wait_" + std::to_string(getpid()) + ".log";

    void TearDown() override { std::remove(LogPath.c_str()); }

    bool PromptWaiting() const
    {
        return Session.Screen->AltScreen() && Session.Screen->CursorVisible() &&
               Session.Screen->CursorColumn() == AnswerColumn && Session.Screen->CursorRow() == PromptRow &&
               Session.Screen->RowText(PromptRow, 30, 53) == "HOW MANY BUGS? (1 to 24)";
    }

    [[nodiscard]] bool StartRound(const char* answer)
    {
        SendBytes(Session, answer);
        return WaitUntil(Session, [&] { return Session.Screen->RowText(25, 3, 16) == "ESCAPE to Exit"; });
    }
};

// A process spinning on a refused wait takes most of a core, even with
// strace stopping it at every call; one that sleeps takes next to nothing.
constexpr int IdleMs = 2000;
constexpr double SpinningShare = 0.1;

TEST_P(RefusedWaitTest, KeysAreReadEscapeAndCtrlCWorkAndTheWaitSleeps)
{
    const RefusedCase& refused = GetParam();
    PtyOptions options;
    options.Program = CRAWLY_STRACE;
    // A sanitizer's leak check cannot run in a traced process.
    const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
    const std::string untracedLeaks =
        std::string("ASAN_OPTIONS=") + (sanitizerOptions != nullptr ? sanitizerOptions : "") + ":detect_leaks=0";
    options.Arguments = {"-f", "-qq", "--seccomp-bpf", "-o", LogPath, "-E", untracedLeaks,
                         "-e", std::string("trace=") + refused.Calls,
                         "-e", std::string("inject=") + refused.Calls + ":error=EPERM", CRAWLY_GAME};
    StartPty(Session, options);
    ASSERT_TRUE(WaitUntil(Session, [&] { return PromptWaiting(); })) << "the prompt never came";

    const pid_t game = TracedGame(Session);
    ASSERT_GT(game, 0);
    const int64_t before = CpuNs(game);
    PumpFor(Session, IdleMs);
    const int64_t spentNs = CpuNs(game) - before;
    EXPECT_LT(double(spentNs), SpinningShare * IdleMs * 1e6) << "the prompt spun " << spentNs / 1000 << " us";

    ASSERT_TRUE(StartRound("5\r")) << "the answer was never read";
    SendBytes(Session, "\r");
    EXPECT_TRUE(WaitUntil(Session, [&] { return Session.Screen->RowText(1, 60, 67) == "WALL ON "; }))
        << "Enter in the round was never read";
    SendBytes(Session, "\x1b");
    ASSERT_TRUE(WaitUntil(Session, [&] { return PromptWaiting(); })) << "Escape did not end the round";
    ASSERT_TRUE(StartRound("3\r"));
    SendBytes(Session, "\x03");
    ASSERT_TRUE(WaitForEnd(Session));
    EXPECT_TRUE(Session.Status.Exited);
    EXPECT_EQ(Session.Status.ExitCode, 255) << "Ctrl-C is Ctrl-Break";
    ExpectTerminalRestored(Session, refused.Name);

    std::ifstream logFile(LogPath);
    std::stringstream log;
    log << logFile.rdbuf();
    std::stringstream calls(refused.Calls);
    for (std::string call; std::getline(calls, call, ',');) {
        const int tries = CallsIn(log.str(), call);
        EXPECT_GE(tries, 1) << call << " was never tried, so never refused";
        EXPECT_LE(tries, refused.TriesAtMost) << call << " was tried again after it failed";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, RefusedWaitTest,
    ::testing::Values(RefusedCase{"EpollPwait2Refused", "epoll_pwait2", 1},
                      // With no wait on descriptors left, the wait sleeps in
                      // short slices and looks at the input between them.
                      RefusedCase{"EpollPwait2AndPpollRefused", "epoll_pwait2,ppoll", 1}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
