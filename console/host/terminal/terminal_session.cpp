#include <fcntl.h>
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

// A description of the output's terminal of our own, which never blocks: a
// write to the one shared with the shell would hold the program for as long
// as a stalled terminal pleases. -1 when it cannot be had.
static int OpenOwnOutput(int outputFd)
{
    char path[256];
    if (ttyname_r(outputFd, path, sizeof path) != 0) return -1;
    const int own = open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (own < 0) return -1;
    if (!SameTerminal(own, outputFd)) {
        close(own);
        return -1;
    }
    return own;
}

bool SaveTerminalModes()
{
    TerminalRestore.InputFd = STDIN_FILENO;
    TerminalRestore.OutputFd = STDOUT_FILENO;
    const int own = OpenOwnOutput(STDOUT_FILENO);
    TerminalRestore.OwnOutput = own >= 0;
    TerminalRestore.WriteFd = TerminalRestore.OwnOutput ? own : STDOUT_FILENO;
    if (tcgetattr(STDIN_FILENO, &TerminalRestore.FoundInput) != 0) return false;
    TerminalRestore.SeparateOutput = !SameTerminal(STDIN_FILENO, STDOUT_FILENO);
    if (TerminalRestore.SeparateOutput && tcgetattr(STDOUT_FILENO, &TerminalRestore.FoundOutput) != 0)
        return false;
    return true;
}

static bool SameModes(const termios& first, const termios& second)
{
    return first.c_iflag == second.c_iflag && first.c_oflag == second.c_oflag && first.c_cflag == second.c_cflag &&
           first.c_lflag == second.c_lflag && cfgetispeed(&first) == cfgetispeed(&second) &&
           cfgetospeed(&first) == cfgetospeed(&second) && std::memcmp(first.c_cc, second.c_cc, sizeof first.c_cc) == 0;
}

// Compared with the modes the terminal reported once the session's were set,
// not with what was asked for, which a terminal may have adjusted: only modes
// that really are someone else's are taken.
void TakeModesFoundOnResume()
{
    termios input {};
    termios output {};
    const bool inputRead = tcgetattr(TerminalRestore.InputFd, &input) == 0;
    const bool outputRead = TerminalRestore.SeparateOutput && tcgetattr(TerminalRestore.OutputFd, &output) == 0;
    sigset_t previous;
    BlockRestoringSignals(previous);
    if (inputRead && !SameModes(input, TerminalRestore.SessionInput)) TerminalRestore.FoundInput = input;
    if (outputRead && !SameModes(output, TerminalRestore.SessionOutput)) TerminalRestore.FoundOutput = output;
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void PrepareLeaveBytes(std::string_view shapeReset)
{
    std::string bytes(1, CancelByte);
    bytes += SessionLeaveBytes(shapeReset);
    std::memcpy(TerminalRestore.LeaveBytes, bytes.data(), bytes.size());
    TerminalRestore.LeaveLength = bytes.size();
    bytes.insert(1, KeyboardPopBytes);
    std::memcpy(TerminalRestore.PoppingLeaveBytes, bytes.data(), bytes.size());
    TerminalRestore.PoppingLeaveLength = bytes.size();
}

static void SetModes(int fd, const termios& modes)
{
    while (tcsetattr(fd, TCSANOW, &modes) != 0 && errno == EINTR) {
    }
}

void EnterSession()
{
    sigset_t previous;
    BlockRestoringSignals(previous);
    SetModes(TerminalRestore.InputFd, RawTermios(TerminalRestore.FoundInput));
    if (tcgetattr(TerminalRestore.InputFd, &TerminalRestore.SessionInput) != 0)
        TerminalRestore.SessionInput = RawTermios(TerminalRestore.FoundInput);
    if (TerminalRestore.SeparateOutput) {
        SetModes(TerminalRestore.OutputFd, RawTermios(TerminalRestore.FoundOutput));
        if (tcgetattr(TerminalRestore.OutputFd, &TerminalRestore.SessionOutput) != 0)
            TerminalRestore.SessionOutput = RawTermios(TerminalRestore.FoundOutput);
    }
    TerminalRestore.Active = 1;
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    InvalidateFrame(TerminalHost.Frame);
    if (!WriteTerminal(SessionEnterBytes)) TerminalHost.OutputFailed = true;
}

// Leaving waits this long for the terminal to take the leave bytes; after
// that it has what it has not read thrown away, and gets a shorter wait.
constexpr int LeaveWaitMs = 400;
constexpr int LeaveWaitAfterFlushMs = 200;

// Async-signal-safe. False when the terminal took not all of bytes within
// waitMs or is gone. A blocking description is given one byte at a time,
// once poll has seen room for it, so that no write can hang.
static bool WriteWithin(const char* bytes, size_t length, int waitMs)
{
    const int64_t deadlineNs = MonotonicNs() + int64_t(waitMs) * NanosPerMs;
    while (length > 0) {
        const int64_t leftNs = deadlineNs - MonotonicNs();
        if (leftNs <= 0) return false;
        pollfd output{TerminalRestore.WriteFd, POLLOUT, 0};
        const int ready = poll(&output, 1, int((leftNs + NanosPerMs - 1) / NanosPerMs));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        const ssize_t written = write(TerminalRestore.WriteFd, bytes, TerminalRestore.OwnOutput ? length : 1);
        if (written > 0) {
            bytes += written;
            length -= size_t(written);
        } else if (written == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
            return false;
        }
    }
    return true;
}

void LeaveSession(bool cancelPartial)
{
    sigset_t previous;
    BlockRestoringSignals(previous);
    if (TerminalRestore.Active != 0) {
        SetModes(TerminalRestore.InputFd, TerminalRestore.FoundInput);
        if (TerminalRestore.SeparateOutput) SetModes(TerminalRestore.OutputFd, TerminalRestore.FoundOutput);
        // The keyboard protocol's mode belongs to the alternate screen: it is
        // popped before that is left.
        const bool popping = TerminalRestore.KeyboardPushed != 0;
        const char* leave = popping ? TerminalRestore.PoppingLeaveBytes : TerminalRestore.LeaveBytes;
        const size_t leaveLength = popping ? TerminalRestore.PoppingLeaveLength : TerminalRestore.LeaveLength;
        const size_t skip = cancelPartial ? 0 : 1;
        if (!WriteWithin(leave + skip, leaveLength - skip, LeaveWaitMs)) {
            // The cut may fall inside a sequence: CAN ends it.
            tcflush(TerminalRestore.OutputFd, TCOFLUSH);
            WriteWithin(leave, leaveLength, LeaveWaitAfterFlushMs);
        }
        TerminalRestore.KeyboardPushed = 0;
        TerminalRestore.Active = 0;
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

// Should someone have made the output non-blocking, or should it be ours,
// wait for room; a signal ends the wait, so that a termination is seen.
static void WaitForRoom()
{
    pollfd watched[2] = {{TerminalRestore.WriteFd, POLLOUT, 0}, {TerminalSignals.WakeRead, POLLIN, 0}};
    if (poll(watched, 2, -1) > 0 && watched[1].revents != 0) DrainWakePipe();
}

bool WriteTerminal(std::string_view bytes)
{
    TerminalOutputStatistics& statistics = TerminalHost.Statistics;
    bool written = true;
    TerminalSignals.WritingFrame = 1;
    while (!bytes.empty() && TerminalSignals.Terminate == 0) {
        const ssize_t count = write(TerminalRestore.WriteFd, bytes.data(), bytes.size());
        statistics.WriteCalls++;
        if (count > 0) {
            statistics.BytesWritten += uint64_t(count);
            bytes.remove_prefix(size_t(count));
        } else if (count < 0 && errno == EINTR) {
            continue;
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
