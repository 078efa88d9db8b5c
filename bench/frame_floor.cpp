// The floor under a round's cost, measured beside it by round_cpu_bench: a
// process that wakes once a frame interval, as the round does, and writes
// one frame's worth of bytes to its terminal, but has no game to run and no
// frame to draw. Its CPU over the poll loop's is the least the round's could
// be with a frame every interval. The bytes a frame are its argument.

#include <sys/epoll.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "console/host/pacing.h"

static int64_t NowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

int main(int argc, char** argv)
{
    const std::string frame(argc > 1 ? size_t(std::atoi(argv[1])) : 60, 'x');
    // Woken by the terminal's input too, as the round's wait is.
    const int set = epoll_create1(EPOLL_CLOEXEC);
    epoll_event input{};
    input.events = EPOLLIN;
    input.data.fd = STDIN_FILENO;
    if (set < 0 || epoll_ctl(set, EPOLL_CTL_ADD, STDIN_FILENO, &input) != 0) return 1;
    int64_t dueNs = NowNs();
    for (;;) {
        dueNs += FrameIntervalNs;
        timespec span{};
        WaitSpan(dueNs, NowNs(), span);
        epoll_event ready[1];
        epoll_pwait2(set, ready, 1, &span, nullptr);
        if (write(STDOUT_FILENO, frame.data(), frame.size()) < 0) return 1;
    }
}
