// Every signal whose default action ends a process, at a terminal that
// speaks the keyboard protocol: the probe gives the terminal back first (its
// modes, the main screen, the protocol's mode popped while the alternate
// screen is still shown, the cursor and its shape) and then ends by that very
// signal, so that whoever waits for it learns what ended it. Also the limit
// on processor time, whose signal the system itself sends.

#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

#include "tests/terminal/probe_fixture.h"

namespace {

struct EndingCase {
    std::string Name;
    int Signal;
};

void PrintTo(const EndingCase& item, std::ostream* out) { *out << item.Name; }

std::vector<EndingCase> EndingCases()
{
    std::vector<EndingCase> cases;
    for (const int signal : {SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
                             SIGXFSZ, SIGIO, SIGPWR, SIGSTKFLT, SIGSYS, SIGTRAP, SIGSEGV, SIGBUS, SIGFPE, SIGILL,
                             SIGABRT})
        cases.push_back({sigabbrev_np(signal), signal});
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        cases.push_back({"RTMIN" + std::to_string(signal - SIGRTMIN), signal});
    return cases;
}

// No core file is left behind by the signals whose default makes one.
PtyOptions ProbeWithLimits(const std::string& limits)
{
    PtyOptions options = ProbeOptions();
    options.Answers = PtyAnswers::KeyboardProtocol;
    options.Program = "/bin/sh";
    options.Arguments = {"-c", "ulimit -c 0 && " + limits + "exec \"$0\"", CRAWLY_CONSOLE_PROBE};
    return options;
}

class EndingSignalTableTest : public ProbeTest, public ::testing::WithParamInterface<EndingCase> {
protected:
    [[nodiscard]] bool StartWithProtocolOn(const std::string& limits = "")
    {
        if (!StartProbe(ProbeWithLimits(limits))) return false;
        return WaitUntil(Session, [&] { return KeyboardProtocolDepth(Session.Output) == 1; });
    }

    void ExpectEndedBy(int signal, const char* when)
    {
        SCOPED_TRACE(when);
        ASSERT_TRUE(WaitForEnd(Session));
        bool sanitizerTakesIt = false;
#if defined(__SANITIZE_ADDRESS__)
        // A sanitizer that takes a crash over ends with a code of its own.
        sanitizerTakesIt = signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGABRT ||
                           signal == SIGILL;
#endif
        if (sanitizerTakesIt && Session.Status.Exited) {
            EXPECT_NE(Session.Status.ExitCode, 0);
        } else {
            EXPECT_FALSE(Session.Status.Exited) << "exited with " << Session.Status.ExitCode;
            EXPECT_EQ(Session.Status.Signal, signal) << "ended by " << strsignal(Session.Status.Signal);
        }
        const size_t pop = Session.Output.rfind("\x1b[<u");
        const size_t mainScreen = Session.Output.rfind("\x1b[?1049l");
        ASSERT_NE(pop, std::string::npos) << "the keyboard protocol is popped";
        EXPECT_LT(pop, mainScreen) << "while the alternate screen is shown";
        ExpectTerminalRestored(when);
    }
};

TEST_P(EndingSignalTableTest, TheTerminalIsGivenBackAndTheSignalEndsTheProgram)
{
    ASSERT_TRUE(StartWithProtocolOn());
    EXPECT_EQ(SendKey("a"), "KEY 97");
    SendSignal(Session, GetParam().Signal);
    ExpectEndedBy(GetParam().Signal, GetParam().Name.c_str());
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalTableTest, ::testing::ValuesIn(EndingCases()),
                         [](const auto& info) { return info.param.Name; });

using ProcessorLimitTest = EndingSignalTableTest;

// The soft limit alone: at the hard one the system sends SIGKILL, which no
// program can answer.
TEST_F(ProcessorLimitTest, ReachingTheProcessorTimeLimitGivesTheTerminalBack)
{
    ASSERT_TRUE(StartWithProtocolOn("ulimit -S -t 1 && "));
    SendBytes(Session, "w");  // the probe works the processor from now on
    ExpectEndedBy(SIGXCPU, "at the processor time limit");
}

}  // namespace
