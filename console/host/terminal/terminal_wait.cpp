#include <poll.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <cerrno>

#include "console/host/terminal/terminal_internal.h"

// A wait every bug turn is most of what a round costs. An epoll set is asked
// about its two descriptors once, when they are added, where ppoll asks the
// terminal driver on every call; ppoll remains for when the set cannot be made.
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

struct WaitOutcome {
    int Ready = 0;   // descriptors ready; 0 on a timeout, negative on an interruption
    bool Wake = false;
    bool Input = false;
};

static WaitOutcome WaitOnPoll(const timespec* span);

// A kernel too old for epoll_pwait2 says so once; the waits are ppoll's from
// then on.
static WaitOutcome WaitOnSet(const timespec* span)
{
    WaitOutcome outcome;
    epoll_event events[2];
    outcome.Ready = epoll_pwait2(TerminalHost.WaitSet, events, 2, span, nullptr);
    if (outcome.Ready < 0 && errno == ENOSYS) {
        close(TerminalHost.WaitSet);
        TerminalHost.WaitSet = -1;
        return WaitOnPoll(span);
    }
    for (int at = 0; at < outcome.Ready; ++at) {
        if (events[at].data.fd == TerminalSignals.WakeRead) outcome.Wake = true;
        else outcome.Input = true;
    }
    return outcome;
}

static WaitOutcome WaitOnPoll(const timespec* span)
{
    WaitOutcome outcome;
    pollfd watched[2] = {{TerminalSignals.WakeRead, POLLIN, 0}, {TerminalRestore.InputFd, POLLIN, 0}};
    outcome.Ready = ppoll(watched, 2, span, nullptr);
    outcome.Wake = outcome.Ready > 0 && watched[0].revents != 0;
    outcome.Input = outcome.Ready > 0 && watched[1].revents != 0;
    return outcome;
}

void WaitUntil(int64_t wakeNs)
{
    TerminalHostRecord& host = TerminalHost;
    timespec span {};
    const bool bounded = WaitSpan(wakeNs, MonotonicNs(), span);
    const WaitOutcome outcome = host.WaitSet >= 0 ? WaitOnSet(bounded ? &span : nullptr)
                                                  : WaitOnPoll(bounded ? &span : nullptr);
    // Timed out: at wakeNs, or a little later, there was no input.
    if (outcome.Ready == 0) host.InputSeenEmptyNs = wakeNs;
    if (outcome.Wake) DrainWakePipe();
    if (outcome.Input) ReadTerminalInput();
}
