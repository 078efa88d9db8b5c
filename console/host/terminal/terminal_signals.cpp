#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "console/host/terminal/terminal_internal.h"

TerminalSignalRecord TerminalSignals;

constexpr int CrashSignals[CrashSignalCount] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
// Every other signal whose default action ends the process, the real-time
// ones besides: whichever comes, the terminal is given back first.
constexpr int TerminationSignals[] = {SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,  SIGVTALRM,
                                      SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,   SIGPWR,  SIGSTKFLT};

template <typename Act>
static void ForEachTerminationSignal(Act act)
{
    for (const int signalNumber : TerminationSignals) act(signalNumber);
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) act(signalNumber);
}

// A stack overflow leaves no stack to restore the terminal on.
alignas(16) static char AlternateStack[64 * 1024];

static void WakeMainLoop()
{
    if (TerminalSignals.WakeWrite < 0) return;
    const char byte = 0;
    const ssize_t ignored = write(TerminalSignals.WakeWrite, &byte, 1);
    (void)ignored;
}

static void OnEventSignal(int signalNumber)
{
    const int savedErrno = errno;
    switch (signalNumber) {
    case SIGINT: TerminalSignals.Interrupt = 1; break;
    case SIGTSTP: TerminalSignals.Stop = 1; break;
    case SIGCONT: TerminalSignals.Continue = 1; break;
    case SIGWINCH: TerminalSignals.Resize = 1; break;
    default: break;
    }
    WakeMainLoop();
    errno = savedErrno;
}

static void SetDefaultAction(int signalNumber)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
}

// The restore must not land inside a frame half written: a signal during the
// write is left to the writer, which ends the process once the write is over.
static void OnTerminationSignal(int signalNumber)
{
    const int savedErrno = errno;
    if (TerminalSignals.WritingFrame != 0) {
        TerminalSignals.Terminate = signalNumber;
        WakeMainLoop();
        errno = savedErrno;
        return;
    }
    LeaveSession(false);
    SetDefaultAction(signalNumber);
    // Blocked while this handler runs: the default action comes as it returns.
    raise(signalNumber);
    errno = savedErrno;
}

static void OnCrashSignal(int signalNumber, siginfo_t* info, void*)
{
    LeaveSession(true);
    for (int i = 0; i < CrashSignalCount; ++i) {
        if (CrashSignals[i] == signalNumber) sigaction(signalNumber, &TerminalSignals.CrashPrevious[i], nullptr);
    }
    // A faulting instruction returned to faults again at once and meets the
    // previous handler; a sent signal, an abort, a breakpoint or a refused
    // system call has to be sent again.
    const bool faultRepeats = signalNumber == SIGSEGV || signalNumber == SIGBUS || signalNumber == SIGFPE ||
                              signalNumber == SIGILL;
    if (!faultRepeats || info == nullptr || info->si_code <= 0) raise(signalNumber);
}

static bool IsIgnored(int signalNumber)
{
    struct sigaction current {};
    sigaction(signalNumber, nullptr, &current);
    return (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN;
}

static void AddHandledSignals(sigset_t& set)
{
    for (int signalNumber : {SIGINT, SIGTSTP, SIGCONT, SIGWINCH}) sigaddset(&set, signalNumber);
    ForEachTerminationSignal([&](int signalNumber) { sigaddset(&set, signalNumber); });
}

static void Install(int signalNumber, void (*handler)(int), int flags)
{
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    AddHandledSignals(action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
}

void BlockRestoringSignals(sigset_t& previous)
{
    sigset_t handled;
    sigemptyset(&handled);
    AddHandledSignals(handled);
    sigprocmask(SIG_BLOCK, &handled, &previous);
}

static void InstallAlternateStack()
{
    stack_t current {};
    if (sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) == 0) return;
    stack_t ours {};
    ours.ss_sp = AlternateStack;
    ours.ss_size = sizeof AlternateStack;
    sigaltstack(&ours, nullptr);
}

void InstallSignalHandlers()
{
    int wakePipe[2];
    if (pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) == 0) {
        TerminalSignals.WakeRead = wakePipe[0];
        TerminalSignals.WakeWrite = wakePipe[1];
    }
    // A signal the shell had us ignore stays ignored: a job started without
    // job control must not stop itself, one started under nohup must not end
    // on a hang-up.
    if (!IsIgnored(SIGINT)) Install(SIGINT, OnEventSignal, SA_RESTART);
    TerminalHost.CanSuspend = !IsIgnored(SIGTSTP);
    if (TerminalHost.CanSuspend) Install(SIGTSTP, OnEventSignal, SA_RESTART);
    Install(SIGCONT, OnEventSignal, SA_RESTART);
    Install(SIGWINCH, OnEventSignal, SA_RESTART);
    TerminalSignals.HangUpIgnored = IsIgnored(SIGHUP);
    ForEachTerminationSignal([](int signalNumber) {
        if (!IsIgnored(signalNumber)) Install(signalNumber, OnTerminationSignal, 0);
    });
    // A terminal gone shows as a failed write, not as the end of the process.
    signal(SIGPIPE, SIG_IGN);

    InstallAlternateStack();
    for (int i = 0; i < CrashSignalCount; ++i) {
        struct sigaction action {};
        action.sa_sigaction = OnCrashSignal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigfillset(&action.sa_mask);
        sigaction(CrashSignals[i], &action, &TerminalSignals.CrashPrevious[i]);
    }
}

void DrainWakePipe()
{
    char bytes[64];
    while (read(TerminalSignals.WakeRead, bytes, sizeof bytes) > 0) {
    }
}

void EndBySignal(int signalNumber)
{
    LeaveSession(true);
    SetDefaultAction(signalNumber);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signalNumber);
    _exit(128 + signalNumber);
}

void EndForLostTerminal()
{
    if (!TerminalSignals.HangUpIgnored) EndBySignal(SIGHUP);
    LeaveSession(false);
    _exit(1);
}

// The whole process group stops, as it does for the terminal's own suspend
// character: under make, or a script, the one waiting for the program must
// stop with it for the shell to take the terminal back.
void StopForJobControl()
{
    struct sigaction ours {};
    sigaction(SIGTSTP, nullptr, &ours);
    SetDefaultAction(SIGTSTP);
    kill(0, SIGTSTP);
    sigaction(SIGTSTP, &ours, nullptr);
}
