// The end of a program at a terminal that never answered its question about
// the keyboard protocol: once the time for an answer has passed, none is
// coming, and the end waits for nothing. Seen in the program's own system
// calls, so that the machine's load cannot change the outcome.

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/syscall.h>

#include <cstring>
#include <ctime>
#include <string>

#include "tests/terminal/call_signal.h"
#include "tests/terminal/probe_fixture.h"

namespace {

// The time limit at address is above zero, or there is none.
bool SpanWaits(pid_t program, uint64_t address)
{
    if (address == 0) return true;
    const std::string bytes = ReadProgramMemory(program, address, sizeof(timespec));
    if (bytes.size() != sizeof(timespec)) return true;
    timespec span {};
    std::memcpy(&span, bytes.data(), sizeof span);
    return span.tv_sec != 0 || span.tv_nsec != 0;
}

// One of the count descriptors at address is the standard input, asked for input.
bool WatchesTheInput(pid_t program, uint64_t address, uint64_t count)
{
    const std::string bytes = ReadProgramMemory(program, address, size_t(count) * sizeof(pollfd));
    for (size_t at = 0; at + sizeof(pollfd) <= bytes.size(); at += sizeof(pollfd)) {
        pollfd entry {};
        std::memcpy(&entry, bytes.data() + at, sizeof entry);
        if (entry.fd == 0 && (entry.events & POLLIN) != 0) return true;
    }
    return false;
}

// A call that blocks until the terminal sends something or a time passes:
// the wait on the program's event set (the terminal's input and its signal
// pipe), or a poll of the input; a look that does not block is none.
bool WaitsForInput(const TracedCall& call, pid_t program)
{
    const uint64_t* arguments = call.Arguments;
    switch (call.Number) {
    case SYS_epoll_pwait2: return SpanWaits(program, arguments[3]);
    case SYS_epoll_pwait: return int(arguments[3]) != 0;
    case SYS_ppoll: return WatchesTheInput(program, arguments[0], arguments[1]) && SpanWaits(program, arguments[2]);
#if defined(SYS_epoll_wait)
    case SYS_epoll_wait: return int(arguments[3]) != 0;
#endif
#if defined(SYS_poll)
    case SYS_poll: return WatchesTheInput(program, arguments[0], arguments[1]) && int(arguments[2]) != 0;
#endif
    default: return false;
    }
}

// The call is number on fd (any, when -1) and moved bytes among what it moved.
bool CallMoves(const TracedCall& call, pid_t program, uint64_t number, int fd, std::string_view bytes)
{
    if (call.Number != number || (fd >= 0 && int(call.Arguments[0]) != fd) || call.Result <= 0) return false;
    return ReadProgramMemory(program, call.Arguments[1], size_t(call.Result)).find(bytes) != std::string::npos;
}

struct WayOut {
    const char* Name;
    const char* Bytes;
    int Code;
};

void PrintTo(const WayOut& way, std::ostream* out) { *out << way.Name; }

class ExitWaitTest : public ProbeTest, public ::testing::WithParamInterface<WayOut> {};

TEST_P(ExitWaitTest, AnEndLongAfterAnUnansweredQuestionWaitsForNoAnswer)
{
    PtyOptions options = ProbeOptions();
    options.Answers = PtyAnswers::Nothing;
    ASSERT_TRUE(StartProbe(options));
    // The question went out before the first frame: the time for its
    // answer has passed once this much more has.
    PumpFor(Session, 150);

    const pid_t program = Session.Program;
    bool keyRead = false;
    bool left = false;
    int waits = 0;
    // Let go once the terminal is given back.
    CallSignal tracer;
    tracer.Picks = [&](const TracedCall& call) {
        if (!keyRead) {
            keyRead = CallMoves(call, program, SYS_read, 0, GetParam().Bytes);
        } else if (CallMoves(call, program, SYS_write, -1, "\x1b[?1049l")) {
            left = true;
        } else if (WaitsForInput(call, program)) {
            ++waits;
        }
        return left;
    };
    if (!StartCallSignal(tracer, program)) GTEST_SKIP() << "no tracing here: " << std::strerror(errno);

    SendBytes(Session, GetParam().Bytes);
    ASSERT_TRUE(WaitUntil(Session, [&] {
        StepCallSignal(tracer);
        return tracer.Finished;
    })) << "the program gives the terminal back";
    ASSERT_TRUE(WaitForEnd(Session));
    EXPECT_TRUE(keyRead) << "the key was read";
    EXPECT_TRUE(left) << "the terminal was given back";
    EXPECT_EQ(waits, 0) << "waits for input between the key and the end";
    EXPECT_TRUE(Session.Status.Exited);
    EXPECT_EQ(Session.Status.ExitCode, GetParam().Code);
    ExpectTerminalRestored(GetParam().Name);
}

INSTANTIATE_TEST_SUITE_P(Ways, ExitWaitTest,
                         ::testing::Values(WayOut{"Quit", "q", 0}, WayOut{"CtrlC", "\x03", 255}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
