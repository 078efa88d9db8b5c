// A termination signal at the worst moments of entering and leaving the
// session: right after the leave bytes went out on a suspend and on the way
// out, and right after the modes turned raw again on the resume. Wherever it
// lands, the terminal is given back as it was found.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <termios.h>

#include <cstring>
#include <string>

#include "tests/terminal/call_signal.h"
#include "tests/terminal/probe_fixture.h"

namespace {

bool WritesTheLeaveBytes(const TracedCall& call, pid_t program)
{
    if (call.Number != SYS_write || call.Result <= 0) return false;
    const std::string bytes = ReadProgramMemory(program, call.Arguments[1], size_t(call.Result));
    return bytes.find("\x1b[?1049l") != std::string::npos;
}

// The kernel's termios as the call hands it over: four flag words first, the
// local modes the last of them.
bool MakesTheModesRaw(const TracedCall& call, pid_t program)
{
    if (call.Number != SYS_ioctl || call.Result != 0) return false;
    const uint64_t request = call.Arguments[1];
    if (request != TCSETS && request != TCSETSW && request != TCSETSF) return false;
    const std::string flags = ReadProgramMemory(program, call.Arguments[2], 4 * sizeof(uint32_t));
    if (flags.size() != 4 * sizeof(uint32_t)) return false;
    uint32_t localModes = 0;
    std::memcpy(&localModes, flags.data() + 3 * sizeof(uint32_t), sizeof localModes);
    return (localModes & ICANON) == 0;
}

enum SignalMoment { AfterLeavingToSuspend, AfterRawModesOnResume, AfterLeavingToQuit };

struct MomentCase {
    const char* Name;
    SignalMoment Moment;
};

void PrintTo(const MomentCase& item, std::ostream* out) { *out << item.Name; }

class SessionSignalTest : public ProbeTest, public ::testing::WithParamInterface<MomentCase> {};

TEST_P(SessionSignalTest, ATerminationSignalThereStillGivesTheTerminalBack)
{
    const SignalMoment moment = GetParam().Moment;
    ASSERT_TRUE(StartProbe());
    EXPECT_EQ(SendKey("a"), "KEY 97");

    CallSignal tracer;
    tracer.Signal = SIGTERM;
    const pid_t program = Session.Program;
    tracer.Picks = [&](const TracedCall& call) {
        switch (moment) {
        case AfterLeavingToSuspend: return WritesTheLeaveBytes(call, program);
        case AfterRawModesOnResume: return call.StopsBefore > 0 && MakesTheModesRaw(call, program);
        case AfterLeavingToQuit: return WritesTheLeaveBytes(call, program);
        }
        return false;
    };
    if (!StartCallSignal(tracer, program)) GTEST_SKIP() << "no tracing here: " << std::strerror(errno);

    SendBytes(Session, moment == AfterLeavingToQuit ? "q" : "\x1a");
    if (moment == AfterRawModesOnResume) {
        ASSERT_TRUE(WaitUntil(Session, [&] {
            StepCallSignal(tracer);
            return Session.Status.Stopped;
        })) << "the probe stops";
        ResumePty(Session);
    }
    ASSERT_TRUE(WaitUntil(Session, [&] {
        StepCallSignal(tracer);
        return tracer.Finished;
    })) << "the moment came and the signal reached the probe";
    EXPECT_TRUE(tracer.Sent);

    ASSERT_TRUE(WaitForEnd(Session));
    const bool endedBySignal = !Session.Status.Exited && Session.Status.Signal == SIGTERM;
    const bool reportedInCode = Session.Status.Exited && Session.Status.ExitCode == 128 + SIGTERM;
    EXPECT_TRUE(endedBySignal || reportedInCode)
        << "exited " << Session.Status.Exited << " code " << Session.Status.ExitCode << " signal "
        << Session.Status.Signal;
    ExpectTerminalRestored(GetParam().Name);
}

INSTANTIATE_TEST_SUITE_P(Moments, SessionSignalTest,
                         ::testing::Values(MomentCase{"AfterLeavingToSuspend", AfterLeavingToSuspend},
                                           MomentCase{"AfterRawModesOnResume", AfterRawModesOnResume},
                                           MomentCase{"AfterLeavingToQuit", AfterLeavingToQuit}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
