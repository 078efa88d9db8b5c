#pragma once
// Runs a real executable in a pseudo-terminal, the way a shell would, and
// shows everything it writes in an in-memory terminal emulator.
//
// The program is started by a small job-control process that plays the
// shell: it owns the session, puts the program in a foreground process group
// of its own, takes the terminal back when the program stops, and hands it
// back on Resume. So a program that suspends itself with SIGTSTP really
// stops, as it would under a shell, and the harness can look at the terminal
// while it is stopped.

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/vterm_screen.h"

// What the terminal answers when a program asks about it.
enum class PtyAnswers {
    Attributes,         // its primary device attributes, as every terminal does
    KeyboardProtocol,   // also the keyboard protocol's flags, before the attributes
    Nothing,            // nothing at all
};

struct PtyOptions {
    std::string Program;
    std::vector<std::string> Arguments;
    int Columns = 80;
    int Rows = 25;
    std::string Term = "xterm-256color";
    std::string Locale = "C.UTF-8";  // LANG and LC_ALL
    bool NoColor = false;
    bool StdinNotTerminal = false;   // standard input from /dev/null
    bool SeparateStderr = false;     // standard error into a pipe, not the terminal
    std::vector<std::string> ExtraEnvironment;  // "NAME=value"
    PtyAnswers Answers = PtyAnswers::Attributes;
};

struct ProgramStatus {
    bool Started = false;
    bool Stopped = false;
    bool Ended = false;
    bool Exited = false;   // ended by exit(code)
    int ExitCode = -1;
    int Signal = 0;        // the signal that ended it, or stopped it
    int Stops = 0;
    int Continues = 0;
};

struct PtySession {
    pid_t Shell = -1;      // the job-control process
    pid_t Program = -1;    // the program itself
    int Master = -1;
    int Slave = -1;        // kept open so the terminal outlives the program
    int StatusPipe = -1;   // job-control reports, read end
    int CommandPipe = -1;  // job-control commands, write end
    int ErrorPipe = -1;    // standard error, with SeparateStderr
    std::unique_ptr<VtermScreen> Screen;
    std::string Output;    // every byte the program wrote to the terminal
    std::string Errors;    // every byte written to standard error, with SeparateStderr
    // False while the test plays a terminal that has stopped reading: the
    // program's output then piles up unread, and nothing reaches Screen.
    bool ReadOutput = true;
    termios TermiosBefore{};
    termios TermiosAtStop{};  // read the moment the program was seen stopped
    ProgramStatus Status;
    PtyAnswers Answers = PtyAnswers::Attributes;
    size_t QueriesScanned = 0;  // Output before this holds no question left to answer

    PtySession() = default;
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;
    ~PtySession();
};

// Generous: these only guard against a hang, they never measure speed.
constexpr int PtyWaitTimeoutMs = 15000;

// Starts the program; throws std::runtime_error when the terminal or the
// processes cannot be made. Waits until the program's process exists.
void StartPty(PtySession& session, const PtyOptions& options);

// Reads whatever is waiting (output, standard error, job-control reports)
// without blocking, feeding the output into the emulator.
void PumpPty(PtySession& session);

// Pumps until condition holds or timeoutMs passes; true when it held.
bool WaitUntil(PtySession& session, const std::function<bool()>& condition,
               int timeoutMs = PtyWaitTimeoutMs);
// Pumps for a while without waiting for anything: for checking that nothing
// happens.
void PumpFor(PtySession& session, int milliseconds);

// Bytes as typed at the terminal, in one write.
void SendBytes(PtySession& session, std::string_view bytes);
void SendSignal(PtySession& session, int signal);
// Resizes the emulator and the terminal; the kernel tells the program.
void ResizePty(PtySession& session, int columns, int rows);
// The shell's "fg": terminal back to the program, then SIGCONT.
void ResumePty(PtySession& session);

// Writes NUL bytes, which a terminal ignores, to the terminal's output beside
// the program's, until it takes no more: with ReadOutput false, a terminal
// that has stopped reading, with no room left for the program's next byte.
void FillTerminal(const PtySession& session);

// Waits for the program to end; false on timeout.
bool WaitForEnd(PtySession& session, int timeoutMs = PtyWaitTimeoutMs);

// The terminal's settings now (the master shows the slave's settings).
termios CurrentTermios(const PtySession& session);
// Empty when equal, else which fields differ.
std::string TermiosDifference(const termios& before, const termios& after);

// The last state of DEC private mode `mode` the output set: 1 set, 0 reset,
// -1 when the output never touched it. Parses CSI ? Pm h / l, with several
// modes in one sequence.
int LastPrivateMode(std::string_view output, int mode);

// How many modes of the keyboard protocol the output has pushed (CSI > flags
// u) and not popped (CSI < number u) again: 0 when it is off.
int KeyboardProtocolDepth(std::string_view output);

// Human-readable escapes for a failure message.
std::string Printable(std::string_view bytes, size_t limit = 400);
