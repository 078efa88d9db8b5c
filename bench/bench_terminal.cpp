#include "bench/bench_terminal.h"

#include <pty.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

static int RealStdout = STDOUT_FILENO;

[[noreturn]] static void GiveUp(const char* what)
{
    std::fprintf(stderr, "bench: %s: %s\n", what, std::strerror(errno));
    std::exit(2);
}

void OpenDrainedTerminal(DrainedTerminal& terminal)
{
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    if (openpty(&terminal.Master, &terminal.Slave, nullptr, nullptr, &size) != 0) GiveUp("openpty");
    // Detached: the process ends while it still waits for more.
    std::thread([&terminal] {
        char buffer[65536];
        for (;;) {
            const ssize_t got = read(terminal.Master, buffer, sizeof buffer);
            if (got > 0) {
                terminal.BytesShown += uint64_t(got);
            } else if (got < 0 && errno == EINTR) {
                continue;
            } else {
                return;
            }
        }
    }).detach();
}

void BecomeTerminalProgram(DrainedTerminal& terminal)
{
    RealStdout = dup(STDOUT_FILENO);
    if (RealStdout < 0) GiveUp("dup");
    if (dup2(terminal.Slave, STDIN_FILENO) < 0 || dup2(terminal.Slave, STDOUT_FILENO) < 0) GiveUp("dup2");
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("NO_COLOR");
}

void Report(const std::string& line)
{
    const std::string text = line + "\n";
    if (write(RealStdout, text.data(), text.size()) < 0) std::exit(2);
}

std::string Decimal(double value, int places)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", places, value);
    return text;
}

int64_t BenchNowNs()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}
