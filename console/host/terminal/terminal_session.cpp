#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/host/terminal/terminal_internal.h"
#include "console/host/terminal/terminal_modes.h"

TerminalRestoreRecord TerminalRestore;

// Ends a sequence that a write cut short, so the restore is not read as part of it.
constexpr char CancelByte = 0x18;

static bool SameTerminal(int first, int second)
{
    struct stat firstStat {};
    struct stat secondStat {};
    if (fstat(first, &firstStat) != 0 || fstat(second, &secondStat) != 0) return false;
    return firstStat.st_rdev == secondStat.st_rdev;
}

bool SaveTerminalModes()
{
    TerminalRestore.InputFd = STDIN_FILENO;
    TerminalRestore.OutputFd = STDOUT_FILENO;
    if (tcgetattr(STDIN_FILENO, &TerminalRestore.FoundInput) != 0) return false;
    TerminalRestore.SeparateOutput = !SameTerminal(STDIN_FILENO, STDOUT_FILENO);
    if (TerminalRestore.SeparateOutput && tcgetattr(STDOUT_FILENO, &TerminalRestore.FoundOutput) != 0)
        return false;
    return true;
}

void PrepareLeaveBytes(std::string_view shapeReset)
{
    std::string bytes(1, CancelByte);
    bytes += SessionLeaveBytes(shapeReset);
    std::memcpy(TerminalRestore.LeaveBytes, bytes.data(), bytes.size());
    TerminalRestore.LeaveLength = bytes.size();
}

static void SetModes(int fd, const termios& modes)
{
    while (tcsetattr(fd, TCSANOW, &modes) != 0 && errno == EINTR) {
    }
}

void EnterSession()
{
    SetModes(TerminalRestore.InputFd, RawTermios(TerminalRestore.FoundInput));
    if (TerminalRestore.SeparateOutput)
        SetModes(TerminalRestore.OutputFd, RawTermios(TerminalRestore.FoundOutput));
    TerminalRestore.Active = 1;
    InvalidateFrame(TerminalHost.Frame);
    if (!WriteTerminal(SessionEnterBytes)) TerminalHost.OutputFailed = true;
}

void LeaveSession(bool cancelPartial)
{
    if (TerminalRestore.Active == 0) return;
    TerminalRestore.Active = 0;
    const char* bytes = TerminalRestore.LeaveBytes;
    size_t length = TerminalRestore.LeaveLength;
    if (!cancelPartial && length > 0) {
        ++bytes;
        --length;
    }
    // A terminal that is gone takes nothing: no retry beyond an interruption.
    while (length > 0) {
        const ssize_t written = write(TerminalRestore.OutputFd, bytes, length);
        if (written > 0) {
            bytes += written;
            length -= size_t(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    SetModes(TerminalRestore.InputFd, TerminalRestore.FoundInput);
    if (TerminalRestore.SeparateOutput) SetModes(TerminalRestore.OutputFd, TerminalRestore.FoundOutput);
}

// The terminal's file description is shared with the shell and stays
// blocking; should someone else have made it non-blocking, wait for room.
static void WaitForRoom()
{
    pollfd output{TerminalRestore.OutputFd, POLLOUT, 0};
    poll(&output, 1, 100);
}

bool WriteTerminal(std::string_view bytes)
{
    TerminalOutputStatistics& statistics = TerminalHost.Statistics;
    bool written = true;
    TerminalSignals.WritingFrame = 1;
    while (!bytes.empty()) {
        const ssize_t count = write(TerminalRestore.OutputFd, bytes.data(), bytes.size());
        statistics.WriteCalls++;
        if (count > 0) {
            statistics.BytesWritten += uint64_t(count);
            bytes.remove_prefix(size_t(count));
        } else if (count < 0 && errno == EINTR) {
            if (TerminalSignals.Terminate != 0) break;
        } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            WaitForRoom();
        } else {
            written = false;
            break;
        }
    }
    TerminalSignals.WritingFrame = 0;
    if (TerminalSignals.Terminate != 0) EndBySignal(TerminalSignals.Terminate);
    return written;
}
