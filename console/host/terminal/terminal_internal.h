#pragma once
// Shared between the terminal host's own files, not part of its interface.

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <termios.h>
#include <vector>

#include "console/host/key_queue.h"
#include "console/host/monotonic_clock.h"
#include "console/host/random_source.h"
#include "console/host/screen_geometry.h"
#include "console/host/shown_frame.h"
#include "console/host/terminal/frame_writer.h"
#include "console/host/terminal/key_decoder.h"
#include "console/host/terminal/terminal_host.h"
#include "console/host/pacing.h"
#include "console/host/wake_plan.h"

// A terminal answers the program's question at once, one far away within
// this; an answer not begun by then, or not ended this long after it began,
// never comes.
constexpr int64_t AnswerWaitNs = 100 * NanosPerMs;

// What the program knows of the terminal's progressive keyboard protocol.
enum class KeyboardProtocolState {
    Unasked,
    Asked,    // the question is out, no answer yet
    Spoken,   // it answered: the protocol is turned on whenever the session is
    Absent,   // its device attributes came first: the legacy keys it is
};

struct TerminalHostRecord {
    bool Started = false;
    FrameSettings Settings;
    TerminalFrame Frame;
    std::string Output;                  // the bytes of the frame being sent
    const uint8_t* Cells = nullptr;      // the buffer the console presents, once it has
    int CursorColumn = 1;                // the console's cursor at its last present
    int CursorRow = 1;
    bool CursorVisible = true;
    ShownCursor Shown;                   // the last frame's cursor; its cells are the writer's
    bool BellPending = false;
    WakePlan Plan;                       // the frames and looks the process wakes for
    bool OutputFailed = false;
    int Columns = 0;                     // the terminal's size, 0 when it does not say
    int Rows = 0;
    bool TooSmall = false;
    bool Holding = false;                // inside the hold for a terminal too small
    KeyDecoder Decoder;
    std::vector<DecodedKey> Decoded;
    KeyQueue Keys;                       // key bytes the program has not read yet
    int64_t InputReadToNs = TimeLongAgo; // whatever came before this has been read
    int WaitSet = -1;                    // an epoll set of the wake pipe and the input, or -1
    bool PollFails = false;              // ppoll failed too: waits sleep in short slices
    bool KeyTaken = false;               // a key byte was read since the last present
    bool BreakPending = false;
    int64_t BreakArrivedNs = TimeLongAgo;
    bool BreakTaken = false;             // the console ends the program after a break
    bool Exiting = false;                // HostExit has begun
    bool CanSuspend = true;              // SIGTSTP was not ignored when we started
    KeyboardProtocolState KeyboardProtocol = KeyboardProtocolState::Unasked;
    // The device attributes asked for (the decoder knows whether they are
    // awaited) come by then, or never: how long the end waits for them.
    int64_t AnswerDueNs = TimeLongAgo;
    // Where the program's logic stands (wake_plan.h): keys and breaks that
    // came after it are not the program's yet.
    LogicClock Clock;
    RandomSource Random;
    TerminalOutputStatistics Statistics;
};

extern TerminalHostRecord TerminalHost;

// What a signal handler may touch: plain data only, so it stays valid while
// static destructors run at the very end.
struct TerminalRestoreRecord {
    // The session is entered: every way out restores. Set and cleared only
    // with the termination signals blocked, together with the modes.
    volatile sig_atomic_t Active = 0;
    int InputFd = 0;
    int OutputFd = 1;
    // Where the output goes: a description of the terminal of our own, which
    // never blocks, or when the terminal cannot be opened again (another
    // user's), the blocking one shared with the shell.
    int WriteFd = 1;
    bool OwnOutput = false;
    bool SeparateOutput = false;         // output is another terminal with modes of its own
    termios FoundInput{};
    termios FoundOutput{};
    termios SessionInput{};              // the raw modes as the terminal reported them once set
    termios SessionOutput{};
    char LeaveBytes[128] = {};           // CAN, then SessionLeaveBytes
    size_t LeaveLength = 0;
    char PoppingLeaveBytes[128] = {};    // CAN, the keyboard protocol's pop, then SessionLeaveBytes
    size_t PoppingLeaveLength = 0;
    volatile sig_atomic_t KeyboardPushed = 0;  // the keyboard protocol is on: leaving pops it first
};

extern TerminalRestoreRecord TerminalRestore;

// SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS: the signals a
// fault of the program's own may raise.
constexpr int CrashSignalCount = 7;

struct TerminalSignalRecord {
    volatile sig_atomic_t Interrupt = 0;   // SIGINT came
    volatile sig_atomic_t Stop = 0;        // SIGTSTP came
    volatile sig_atomic_t Continue = 0;    // SIGCONT came
    volatile sig_atomic_t Resize = 0;      // SIGWINCH came
    volatile sig_atomic_t Terminate = 0;   // a termination signal deferred past a frame write
    volatile sig_atomic_t WritingFrame = 0;
    int WakeRead = -1;                     // the self-pipe the handlers write a byte to
    int WakeWrite = -1;
    bool HangUpIgnored = false;            // started under nohup
    // Who handled each crash signal before us (the default, a sanitizer):
    // they handle it again once the terminal is restored.
    struct sigaction CrashPrevious[CrashSignalCount] = {};
};

extern TerminalSignalRecord TerminalSignals;

// terminal_terminfo.cpp. Loads the description of term; the diagnostic when
// it is unusable, else empty.
struct TerminfoFacts {
    std::string Problem;
    int Colours = -1;
    bool CursorShape = false;
    std::string ShapeReset;
    bool BackgroundErase = false;  // clearing fills with the current background
};
TerminfoFacts LoadTerminfo(const char* term);

// terminal_session.cpp.
// Reads the modes to give back at the end; false when they cannot be read.
bool SaveTerminalModes();
// Back from a stop: the modes the terminal has now are the ones to give back
// at the end, for the user may have changed them meanwhile (stty); unless
// they are still the session's own, which says nothing either way.
void TakeModesFoundOnResume();
void PrepareLeaveBytes(std::string_view shapeReset);
// Raw modes and the session's sequences; the frame is then unknown.
void EnterSession();
// Gives the terminal back as found: the modes first, which takes no output,
// then the leave bytes, for which it waits a bounded time; a terminal that
// takes nothing in that time loses what it has not read yet of earlier
// frames, so that the leave bytes are what it reads next. Async-signal-safe,
// and does nothing the second time. cancelPartial first ends an escape
// sequence a write may have been cut off in.
void LeaveSession(bool cancelPartial);
// Writes all of bytes, counting, waiting for the terminal as long as it
// takes; a termination signal ends the process at once, also in the middle.
// False when the terminal is gone.
bool WriteTerminal(std::string_view bytes);

// terminal_signals.cpp.
void InstallSignalHandlers();
// Holds back the signals whose handlers restore the terminal, so that none
// finds the session's flag and the terminal's modes disagreeing; previous
// gets the mask to put back.
void BlockRestoringSignals(sigset_t& previous);
void DrainWakePipe();
// Restores the terminal and ends the process by signalNumber's default action.
[[noreturn]] void EndBySignal(int signalNumber);
// The terminal is gone from under us: end the way a hang-up does.
[[noreturn]] void EndForLostTerminal();
// Stops the process the way the shell's job control expects; returns when it
// is continued.
void StopForJobControl();

// terminal_input.cpp.
// Reads what the terminal has sent, when poll said so, and decodes it.
void ReadTerminalInput();
// Reads without blocking whatever input is there; nowNs is the time of the look.
void PollTerminalInput(int64_t nowNs);
void ResolveKeyTimeout(int64_t nowNs);

// terminal_wait.cpp.
// Makes the set of what a wait watches: the self-pipe and the input.
void OpenWaitSet();
// Sleeps until wakeNs (TimeNever: no limit), a signal or input, and reads the
// input that came. Never busy: one system call that waits, or when no such
// call works, a short sleep.
void WaitUntil(int64_t wakeNs);
// Input can be read without blocking.
bool InputWaiting();

// terminal_host.cpp.
// Leaves the session, stops, and comes back with a full repaint.
void SuspendSession();
// Acts on what the signal handlers noted. Called at every host operation
// that may wait or present, never from a handler.
void ServiceSignals();
// Sends what changed as the frame of moment nowNs, or drops the pending
// frame when the output has failed; false when the output failed.
bool WriteFrame(int64_t nowNs);

// terminal_input.cpp.
// When the first key or break came that the program has not taken, or
// TimeNever.
int64_t FirstArrivalNs();
// The moment the program's logic stands at (see Clock).
int64_t LogicMomentNs();
// A key has come by the logic's moment.
bool KeyCameByLogic();

// terminal_keyboard.cpp.
// Right after the session is entered: asks the terminal about the keyboard
// protocol the first time, and turns the protocol on again once it said yes.
void StartKeyboardProtocol();
// Turns the protocol off, when it is on, while the alternate screen whose
// mode it is is still shown.
void StopKeyboardProtocol();
// An answer to that question: CSI ? flags u turns the protocol on, device
// attributes before it mean the terminal has none.
void TakeTerminalAnswer(TerminalAnswer answer);
