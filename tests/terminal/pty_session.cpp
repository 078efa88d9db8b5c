#include "tests/terminal/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace {

enum ReportKind : int32_t {
    ReportProgramPid,
    ReportExited,
    ReportKilled,
    ReportStopped,
    ReportContinued,
    ReportStartFailed,
};

struct Report {
    int32_t Kind;
    int32_t Value;
};

constexpr char CommandResume = 'f';
constexpr int ProgramStartFailedCode = 127;

[[noreturn]] void Fail(const std::string& what)
{
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool IsInheritedVariable(const char* entry)
{
    static const char* const dropped[] = {"TERM=", "LANG=", "LC_", "LANGUAGE=", "NO_COLOR=",
                                          "COLUMNS=", "LINES=", "TMUX", "TERMINFO", "COLORTERM="};
    for (const char* prefix : dropped) {
        if (std::strncmp(entry, prefix, std::strlen(prefix)) == 0) return false;
    }
    return true;
}

std::vector<std::string> EnvironmentFor(const PtyOptions& options)
{
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (IsInheritedVariable(*entry)) entries.emplace_back(*entry);
    }
    entries.push_back("TERM=" + options.Term);
    entries.push_back("LANG=" + options.Locale);
    entries.push_back("LC_ALL=" + options.Locale);
    if (options.NoColor) entries.emplace_back("NO_COLOR=1");
    for (const std::string& extra : options.ExtraEnvironment) entries.push_back(extra);
    return entries;
}

std::vector<char*> PointersTo(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& text : strings) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

void WriteReport(int fd, int32_t kind, int32_t value)
{
    const Report report{kind, value};
    ssize_t written;
    do {
        written = write(fd, &report, sizeof report);
    } while (written < 0 && errno == EINTR);
}

// The program's side of the fork, in the job-control process's child: a
// foreground process group of its own, the terminal as its standard streams.
[[noreturn]] void ExecProgram(const PtyOptions& options, int slave, int errorWrite, char** argv,
                              char** envp)
{
    signal(SIGTTOU, SIG_IGN);
    setpgid(0, 0);
    tcsetpgrp(slave, getpid());
    for (int sig : {SIGTTOU, SIGTTIN, SIGTSTP, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE,
                    SIGCHLD, SIGWINCH, SIGCONT}) {
        signal(sig, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);

    int input = slave;
    if (options.StdinNotTerminal) input = open("/dev/null", O_RDONLY);
    dup2(input, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    dup2(errorWrite >= 0 ? errorWrite : slave, STDERR_FILENO);
    if (slave > STDERR_FILENO) close(slave);
    execve(argv[0], argv, envp);
    _exit(ProgramStartFailedCode);
}

// The shell's side: reports what becomes of the program and obeys "fg".
[[noreturn]] void RunJobControl(const PtyOptions& options, int slave, int statusWrite,
                                int commandRead, int errorWrite, char** argv, char** envp)
{
    setsid();
    if (ioctl(slave, TIOCSCTTY, 0) != 0) {
        WriteReport(statusWrite, ReportStartFailed, errno);
        _exit(1);
    }
    signal(SIGTTOU, SIG_IGN);
    signal(SIGTTIN, SIG_IGN);
    signal(SIGTSTP, SIG_IGN);
    signal(SIGCHLD, SIG_DFL);

    const pid_t program = fork();
    if (program < 0) {
        WriteReport(statusWrite, ReportStartFailed, errno);
        _exit(1);
    }
    if (program == 0) ExecProgram(options, slave, errorWrite, argv, envp);
    setpgid(program, program);
    if (errorWrite >= 0) close(errorWrite);
    WriteReport(statusWrite, ReportProgramPid, program);

    bool commandsOpen = true;
    for (;;) {
        int status = 0;
        const pid_t changed = waitpid(program, &status, WUNTRACED | WCONTINUED | WNOHANG);
        if (changed == program) {
            if (WIFSTOPPED(status)) {
                tcsetpgrp(slave, getpgrp());
                WriteReport(statusWrite, ReportStopped, WSTOPSIG(status));
            } else if (WIFCONTINUED(status)) {
                WriteReport(statusWrite, ReportContinued, 0);
            } else if (WIFEXITED(status)) {
                WriteReport(statusWrite, ReportExited, WEXITSTATUS(status));
                _exit(0);
            } else if (WIFSIGNALED(status)) {
                WriteReport(statusWrite, ReportKilled, WTERMSIG(status));
                _exit(0);
            }
        }
        pollfd command{commandRead, POLLIN, 0};
        if (commandsOpen && poll(&command, 1, 2) > 0) {
            char request = 0;
            const ssize_t got = read(commandRead, &request, 1);
            if (got <= 0) {
                commandsOpen = false;
                kill(program, SIGKILL);
            } else if (request == CommandResume) {
                tcsetpgrp(slave, program);
                kill(-program, SIGCONT);
            }
        } else if (!commandsOpen) {
            usleep(2000);
        }
    }
}

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }
void SetCloseOnExec(int fd) { fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC); }

void CloseIfOpen(int& fd)
{
    if (fd >= 0) close(fd);
    fd = -1;
}

void TakeReport(PtySession& session, const Report& report)
{
    ProgramStatus& status = session.Status;
    switch (report.Kind) {
    case ReportProgramPid:
        session.Program = report.Value;
        status.Started = true;
        break;
    case ReportExited:
        status.Ended = status.Exited = true;
        status.Stopped = false;
        status.ExitCode = report.Value;
        break;
    case ReportKilled:
        status.Ended = true;
        status.Stopped = false;
        status.Signal = report.Value;
        break;
    case ReportStopped:
        status.Stopped = true;
        status.Signal = report.Value;
        status.Stops++;
        session.TermiosAtStop = CurrentTermios(session);
        break;
    case ReportContinued:
        status.Stopped = false;
        status.Continues++;
        break;
    case ReportStartFailed:
        errno = report.Value;
        Fail("the job-control process could not start the program");
    default:
        break;
    }
}

void ReadReports(PtySession& session)
{
    if (session.StatusPipe < 0) return;
    Report report{};
    for (;;) {
        const ssize_t got = read(session.StatusPipe, &report, sizeof report);
        if (got == ssize_t(sizeof report)) {
            TakeReport(session, report);
            continue;
        }
        if (got == 0) CloseIfOpen(session.StatusPipe);
        return;
    }
}

void ReadAll(int& fd, std::string& into, VtermScreen* screen)
{
    if (fd < 0) return;
    char buffer[8192];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0) {
            into.append(buffer, size_t(got));
            if (screen != nullptr) screen->Feed(std::string_view(buffer, size_t(got)));
            continue;
        }
        if (got == 0 && screen == nullptr) CloseIfOpen(fd);
        return;
    }
}

void WaitForActivity(const PtySession& session, int milliseconds)
{
    pollfd fds[3];
    nfds_t count = 0;
    for (int fd : {session.ReadOutput ? session.Master : -1, session.StatusPipe, session.ErrorPipe}) {
        if (fd >= 0) fds[count++] = pollfd{fd, POLLIN, 0};
    }
    poll(fds, count, milliseconds);
}

void WriteAnswer(PtySession& session, std::string_view answer)
{
    while (!answer.empty()) {
        const ssize_t written = write(session.Master, answer.data(), answer.size());
        if (written < 0 && errno != EINTR && errno != EAGAIN) return;
        if (written > 0) answer.remove_prefix(size_t(written));
    }
}

// The questions in what the program wrote, answered in the order they came.
// A question cut in two by a read is found whole the next time.
void AnswerQuestions(PtySession& session)
{
    if (session.Answers == PtyAnswers::Nothing) return;
    const std::string_view output = session.Output;
    constexpr std::string_view flagsQuestion = "\x1b[?u";
    constexpr std::string_view attributesQuestion = "\x1b[c";
    size_t at = session.QueriesScanned;
    for (;;) {
        const size_t flags = output.find(flagsQuestion, at);
        const size_t attributes = output.find(attributesQuestion, at);
        if (flags == std::string_view::npos && attributes == std::string_view::npos) break;
        if (flags < attributes) {
            at = flags + flagsQuestion.size();
            if (session.Answers != PtyAnswers::KeyboardProtocol) continue;
            const bool on = KeyboardProtocolDepth(output.substr(0, flags)) > 0;
            WriteAnswer(session, on ? "\x1b[?1u" : "\x1b[?0u");
        } else {
            at = attributes + attributesQuestion.size();
            WriteAnswer(session, "\x1b[?62;22c");
        }
    }
    session.QueriesScanned = std::max(at, output.size() > 3 ? output.size() - 3 : 0);
}

}  // namespace

PtySession::~PtySession()
{
    if (Program > 0 && !Status.Ended) kill(Program, SIGKILL);
    CloseIfOpen(CommandPipe);
    if (Shell > 0) {
        const int64_t deadline = NowMs() + 5000;
        while (waitpid(Shell, nullptr, WNOHANG) == 0) {
            if (NowMs() > deadline) {
                kill(Shell, SIGKILL);
                waitpid(Shell, nullptr, 0);
                break;
            }
            usleep(2000);
        }
    }
    CloseIfOpen(StatusPipe);
    CloseIfOpen(ErrorPipe);
    CloseIfOpen(Slave);
    CloseIfOpen(Master);
}

void StartPty(PtySession& session, const PtyOptions& options)
{
    std::vector<std::string> arguments{options.Program};
    arguments.insert(arguments.end(), options.Arguments.begin(), options.Arguments.end());
    std::vector<std::string> environment = EnvironmentFor(options);
    std::vector<char*> argv = PointersTo(arguments);
    std::vector<char*> envp = PointersTo(environment);

    winsize size{};
    size.ws_col = uint16_t(options.Columns);
    size.ws_row = uint16_t(options.Rows);
    if (openpty(&session.Master, &session.Slave, nullptr, nullptr, &size) != 0) Fail("openpty");
    SetCloseOnExec(session.Master);
    SetCloseOnExec(session.Slave);
    session.TermiosBefore = CurrentTermios(session);
    session.Screen = std::make_unique<VtermScreen>(options.Columns, options.Rows);

    int status[2];
    int command[2];
    int error[2] = {-1, -1};
    if (pipe2(status, O_CLOEXEC) != 0 || pipe2(command, O_CLOEXEC) != 0) Fail("pipe");
    if (options.SeparateStderr && pipe2(error, O_CLOEXEC) != 0) Fail("pipe");

    std::fflush(nullptr);
    session.Shell = fork();
    if (session.Shell < 0) Fail("fork");
    if (session.Shell == 0) {
        close(session.Master);
        close(status[0]);
        close(command[1]);
        if (error[0] >= 0) close(error[0]);
        RunJobControl(options, session.Slave, status[1], command[0], error[1], argv.data(),
                       envp.data());
    }
    close(status[1]);
    close(command[0]);
    if (error[1] >= 0) close(error[1]);
    session.StatusPipe = status[0];
    session.CommandPipe = command[1];
    session.ErrorPipe = error[0];
    session.Answers = options.Answers;
    SetNonBlocking(session.Master);
    SetNonBlocking(session.StatusPipe);
    if (session.ErrorPipe >= 0) SetNonBlocking(session.ErrorPipe);

    if (!WaitUntil(session, [&] { return session.Status.Started; })) {
        throw std::runtime_error("the program's process did not start");
    }
}

void PumpPty(PtySession& session)
{
    ReadReports(session);
    if (session.ReadOutput) ReadAll(session.Master, session.Output, session.Screen.get());
    ReadAll(session.ErrorPipe, session.Errors, nullptr);
    AnswerQuestions(session);
}

bool WaitUntil(PtySession& session, const std::function<bool()>& condition, int timeoutMs)
{
    const int64_t deadline = NowMs() + timeoutMs;
    for (;;) {
        PumpPty(session);
        if (condition()) return true;
        const int64_t left = deadline - NowMs();
        if (left <= 0) return false;
        WaitForActivity(session, int(left < 10 ? left : 10));
    }
}

void PumpFor(PtySession& session, int milliseconds)
{
    const int64_t deadline = NowMs() + milliseconds;
    for (;;) {
        PumpPty(session);
        const int64_t left = deadline - NowMs();
        if (left <= 0) return;
        WaitForActivity(session, int(left < 10 ? left : 10));
    }
}

void SendBytes(PtySession& session, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = write(session.Master, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno != EAGAIN && errno != EINTR) Fail("writing to the terminal");
            PumpFor(session, 1);
            continue;
        }
        bytes.remove_prefix(size_t(written));
    }
}

void SendSignal(PtySession& session, int signal)
{
    if (session.Program > 0 && !session.Status.Ended) kill(session.Program, signal);
}

void ResizePty(PtySession& session, int columns, int rows)
{
    PumpPty(session);
    session.Screen->Resize(columns, rows);
    winsize size{};
    size.ws_col = uint16_t(columns);
    size.ws_row = uint16_t(rows);
    if (ioctl(session.Master, TIOCSWINSZ, &size) != 0) Fail("TIOCSWINSZ");
}

void ResumePty(PtySession& session)
{
    const char request = CommandResume;
    if (write(session.CommandPipe, &request, 1) != 1) Fail("asking the job control to resume");
}

// The most a terminal's reading side holds: its 4,096-byte buffer less the
// byte it keeps free. What comes on stays in the writing side's buffers.
constexpr int TerminalReadBufferHolds = 4095;

void FillTerminal(const PtySession& session)
{
    // A description of our own: making the shared one non-blocking would
    // change the program's writes too.
    const int output = open(ptsname(session.Master), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (output < 0) Fail("opening the terminal");
    const std::string nothing(4096, '\0');
    const int64_t deadline = NowMs() + PtyWaitTimeoutMs;
    // The kernel moves what is written on to the reading side in the
    // background, which makes room again until the reading side is full.
    int unread = 0;
    while (unread < TerminalReadBufferHolds || write(output, nothing.data(), 1) == 1) {
        for (;;) {
            const ssize_t written = write(output, nothing.data(), nothing.size());
            if (written >= 0 || errno == EINTR) continue;
            if (errno == EAGAIN) break;
            close(output);
            Fail("filling the terminal");
        }
        if (NowMs() > deadline) {
            close(output);
            throw std::runtime_error("the terminal never filled");
        }
        pollfd room{output, POLLOUT, 0};
        poll(&room, 1, 10);
        ioctl(session.Master, FIONREAD, &unread);
    }
    close(output);
}

bool WaitForEnd(PtySession& session, int timeoutMs)
{
    if (!WaitUntil(session, [&] { return session.Status.Ended; }, timeoutMs)) return false;
    // Output written just before the end can reach the master a moment later.
    size_t seen;
    do {
        seen = session.Output.size();
        PumpFor(session, 50);
    } while (session.Output.size() != seen);
    return true;
}

termios CurrentTermios(const PtySession& session)
{
    termios settings{};
    if (tcgetattr(session.Master, &settings) != 0) Fail("tcgetattr");
    return settings;
}

std::string TermiosDifference(const termios& before, const termios& after)
{
    std::string difference;
    char line[96];
    auto compare = [&](const char* name, unsigned long was, unsigned long now) {
        if (was == now) return;
        std::snprintf(line, sizeof line, "%s %#lx -> %#lx; ", name, was, now);
        difference += line;
    };
    compare("c_iflag", before.c_iflag, after.c_iflag);
    compare("c_oflag", before.c_oflag, after.c_oflag);
    compare("c_cflag", before.c_cflag, after.c_cflag);
    compare("c_lflag", before.c_lflag, after.c_lflag);
    compare("ispeed", cfgetispeed(&before), cfgetispeed(&after));
    compare("ospeed", cfgetospeed(&before), cfgetospeed(&after));
    for (int index = 0; index < NCCS; ++index) {
        char name[24];  // room for any int
        std::snprintf(name, sizeof name, "c_cc[%d]", index);
        compare(name, before.c_cc[index], after.c_cc[index]);
    }
    return difference;
}

int LastPrivateMode(std::string_view output, int mode)
{
    int state = -1;
    size_t at = 0;
    while ((at = output.find("\x1b[?", at)) != std::string_view::npos) {
        at += 3;
        std::vector<int> modes;
        int value = 0;
        bool inNumber = false;
        while (at < output.size()) {
            const char byte = output[at];
            if (byte >= '0' && byte <= '9') {
                value = value * 10 + (byte - '0');
                inNumber = true;
            } else if (byte == ';') {
                if (inNumber) modes.push_back(value);
                value = 0;
                inNumber = false;
            } else {
                break;
            }
            ++at;
        }
        if (inNumber) modes.push_back(value);
        if (at >= output.size()) break;
        const char final = output[at];
        if (final != 'h' && final != 'l') continue;
        for (int number : modes) {
            if (number == mode) state = final == 'h' ? 1 : 0;
        }
    }
    return state;
}

int KeyboardProtocolDepth(std::string_view output)
{
    int depth = 0;
    for (size_t at = output.find("\x1b[", 0); at != std::string_view::npos; at = output.find("\x1b[", at + 2)) {
        if (at + 2 >= output.size()) break;
        const char marker = output[at + 2];
        if (marker != '>' && marker != '<') continue;
        size_t end = at + 3;
        int number = 0;
        bool given = false;
        while (end < output.size() && output[end] >= '0' && output[end] <= '9') {
            number = number * 10 + (output[end++] - '0');
            given = true;
        }
        if (end >= output.size() || output[end] != 'u') continue;
        if (marker == '>') {
            ++depth;
        } else {
            depth = std::max(0, depth - (given ? number : 1));
        }
    }
    return depth;
}

std::string Printable(std::string_view bytes, size_t limit)
{
    std::string text;
    for (size_t index = 0; index < bytes.size() && index < limit; ++index) {
        const auto byte = uint8_t(bytes[index]);
        if (byte == 0x1b) {
            text += "\\e";
        } else if (byte < 0x20 || byte == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            text += escaped;
        } else {
            text += char(byte);
        }
    }
    if (bytes.size() > limit) text += "...";
    return text;
}
