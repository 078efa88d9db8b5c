#include <poll.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "console/host/terminal/terminal_internal.h"

// A wait every frame is most of what a round costs. An epoll set is asked
// about its two descriptors once, when they are added, where ppoll asks the
// terminal driver on every call; ppoll remains for when the set cannot be made
// or cannot be waited on.
void OpenWaitSet()
{
    TerminalHostRecord& host = TerminalHost;
    const int set = epoll_create1(EPOLL_CLOEXEC);
    if (set < 0) return;
    for (const int fd : {TerminalSignals.WakeRead, TerminalRestore.InputFd}) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = fd;
        if (fd < 0 || epoll_ctl(set, EPOLL_CTL_ADD, fd, &event) != 0) {
            close(set);
            return;
        }
    }
    host.WaitSet = set;
}

// Without any call that waits on descriptors (a filter of system calls may
// refuse them all), a wait sleeps in slices this long and looks at the input
// between them: slow to answer, but never busy.
constexpr int64_t WaitSliceNs = 2 * NanosPerMs;

struct WaitOutcome {
    int Ready = 0;   // descriptors ready; 0 on a timeout, negative on an interruption
    bool Wake = false;
    bool Input = false;
};

static WaitOutcome WaitOnPoll(const timespec* span);

// Any failure but an interruption (a kernel without the call, a filter of
// system calls that refuses it) gives the set up for good: from then on the
// waits are ppoll's.
static WaitOutcome WaitOnSet(const timespec* span)
{
    TerminalHostRecord& host = TerminalHost;
    WaitOutcome outcome;
    epoll_event events[2];
    outcome.Ready = epoll_pwait2(host.WaitSet, events, 2, span, nullptr);
    if (outcome.Ready < 0 && errno != EINTR) {
        close(host.WaitSet);
        host.WaitSet = -1;
        return WaitOnPoll(span);
    }
    for (int at = 0; at < outcome.Ready; ++at) {
        if (events[at].data.fd == TerminalSignals.WakeRead) outcome.Wake = true;
        else outcome.Input = true;
    }
    return outcome;
}

static bool BytesWaiting(int fd)
{
    int count = 0;
    return ioctl(fd, FIONREAD, &count) == 0 && count > 0;
}

// One slice of sleep, then a look: the wake pipe never blocks, and the input
// is read only when the driver holds bytes for it.
static WaitOutcome WaitBySleeping(const timespec* span)
{
    timespec slice{0, long(WaitSliceNs)};
    if (span != nullptr && span->tv_sec == 0 && span->tv_nsec < slice.tv_nsec) slice = *span;
    WaitOutcome outcome;
    if (clock_nanosleep(CLOCK_MONOTONIC, 0, &slice, nullptr) != 0) outcome.Ready = -1;
    outcome.Wake = BytesWaiting(TerminalSignals.WakeRead);
    outcome.Input = BytesWaiting(TerminalRestore.InputFd);
    if (outcome.Wake || outcome.Input) outcome.Ready = 1;
    return outcome;
}

static WaitOutcome WaitOnPoll(const timespec* span)
{
    TerminalHostRecord& host = TerminalHost;
    if (host.PollFails) return WaitBySleeping(span);
    WaitOutcome outcome;
    pollfd watched[2] = {{TerminalSignals.WakeRead, POLLIN, 0}, {TerminalRestore.InputFd, POLLIN, 0}};
    outcome.Ready = ppoll(watched, 2, span, nullptr);
    if (outcome.Ready < 0 && errno != EINTR) {
        host.PollFails = true;
        return WaitBySleeping(span);
    }
    outcome.Wake = outcome.Ready > 0 && watched[0].revents != 0;
    outcome.Input = outcome.Ready > 0 && watched[1].revents != 0;
    return outcome;
}

bool InputWaiting()
{
    TerminalHostRecord& host = TerminalHost;
    if (host.PollFails) return BytesWaiting(TerminalRestore.InputFd);
    pollfd input{TerminalRestore.InputFd, POLLIN, 0};
    const int ready = poll(&input, 1, 0);
    if (ready < 0 && errno != EINTR) {
        host.PollFails = true;
        return BytesWaiting(TerminalRestore.InputFd);
    }
    return ready > 0 && input.revents != 0;
}

void WaitUntil(int64_t wakeNs)
{
    TerminalHostRecord& host = TerminalHost;
    timespec span {};
    const bool bounded = WaitSpan(wakeNs, MonotonicNs(), span);
    const WaitOutcome outcome = host.WaitSet >= 0 ? WaitOnSet(bounded ? &span : nullptr)
                                                  : WaitOnPoll(bounded ? &span : nullptr);
    // Timed out: at wakeNs, or a little later, nothing had come.
    if (outcome.Ready == 0 && MonotonicNs() >= wakeNs) host.InputReadToNs = std::max(host.InputReadToNs, wakeNs);
    if (outcome.Wake) DrainWakePipe();
    if (outcome.Input) ReadTerminalInput();
}
