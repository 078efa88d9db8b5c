#include <langinfo.h>
#include <locale.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/host/host.h"
#include "console/host/io_codes.h"
#include "console/host/terminal/printer_device.h"
#include "console/host/terminal/terminal_internal.h"
#include "console/host/terminal/terminal_layout.h"
#include "console/host/terminal/terminal_modes.h"

TerminalHostRecord TerminalHost;

const TerminalOutputStatistics& TerminalStatistics() { return TerminalHost.Statistics; }

void ResetTerminalStatistics() { TerminalHost.Statistics = TerminalOutputStatistics{}; }

[[noreturn]] static void RefuseToStart(const std::string& problem)
{
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, problem.c_str());
    std::exit(1);
}

// Asked of the user's locale without making it the program's own, so the
// rest of the program keeps the plain C character rules.
static bool UserLocaleIsUtf8()
{
    const locale_t userLocale = newlocale(LC_CTYPE_MASK, "", locale_t(nullptr));
    if (userLocale == locale_t(nullptr)) return false;
    const bool utf8 = CodesetIsUtf8(nl_langinfo_l(CODESET, userLocale));
    freelocale(userLocale);
    return utf8;
}

static void PlaceOnTerminal()
{
    TerminalHostRecord& host = TerminalHost;
    winsize size {};
    if (ioctl(TerminalRestore.OutputFd, TIOCGWINSZ, &size) != 0) size = winsize{};
    host.Columns = size.ws_col;
    host.Rows = size.ws_row;
    const ScreenPlacement placement = PlaceScreen(host.Columns, host.Rows);
    host.Settings.OriginColumn = placement.OriginColumn;
    host.Settings.OriginRow = placement.OriginRow;
    host.TooSmall = placement.TooSmall;
}

static void ShowSizeNotice()
{
    TerminalHostRecord& host = TerminalHost;
    if (!WriteTerminal(SizeNoticeBytes(host.Columns, host.Rows))) host.OutputFailed = true;
    InvalidateFrame(host.Frame);
}

// Everything on the terminal is unknown now; the whole screen goes out with
// the next frame.
static void RepaintLater()
{
    InvalidateFrame(TerminalHost.Frame);
    NoteFramePending(TerminalHost.Plan, false);
}

static void MeasureTerminal()
{
    PlaceOnTerminal();
    RepaintLater();
    if (TerminalHost.Holding && TerminalHost.TooSmall) ShowSizeNotice();
}

static void ResumeSession()
{
    TakeModesFoundOnResume();
    EnterSession();
    StartKeyboardProtocol();
    MeasureTerminal();
}

void SuspendSession()
{
    LeaveSession(false);
    StopForJobControl();
    TerminalSignals.Stop = 0;
    TerminalSignals.Continue = 0;
    ResumeSession();
}

static void HoldWhileTooSmall();

void ServiceSignals()
{
    TerminalHostRecord& host = TerminalHost;
    if (TerminalSignals.Interrupt != 0) {
        TerminalSignals.Interrupt = 0;
        host.BreakPending = true;
        host.BreakArrivedNs = TimeLongAgo;
    }
    if (TerminalSignals.Terminate != 0) EndBySignal(TerminalSignals.Terminate);
    if (TerminalSignals.Stop != 0) {
        TerminalSignals.Stop = 0;
        SuspendSession();
    }
    if (TerminalSignals.Continue != 0) {
        // Stopped from outside (SIGSTOP), with no chance to leave: the shell
        // may have taken the modes back, and its prompt may have turned
        // bracketed paste off. The terminal's side of the session is undone
        // and done afresh, so that the main screen's cursor is saved once
        // more; the modes only become raw again, with no moment of line
        // editing and echo for the keys that came meanwhile. Nothing tells
        // a continue after a stop from one without, so the undoing is whole,
        // the keyboard protocol's mode included, and the session after it is
        // the one before, however many come.
        TerminalSignals.Continue = 0;
        StopKeyboardProtocol();
        if (!WriteTerminal(std::string_view(TerminalRestore.LeaveBytes + 1, TerminalRestore.LeaveLength - 1)))
            host.OutputFailed = true;
        ResumeSession();
    }
    if (TerminalSignals.Resize != 0) {
        TerminalSignals.Resize = 0;
        MeasureTerminal();
    }
    // A break must reach the console, which writes "^C" and ends: no hold
    // once one has come, whatever the size.
    if (host.TooSmall && !host.Holding && !host.BreakPending && !host.BreakTaken) HoldWhileTooSmall();
}

static void HoldWhileTooSmall()
{
    TerminalHostRecord& host = TerminalHost;
    host.Holding = true;
    ShowSizeNotice();
    while (host.TooSmall && !host.BreakPending) {
        const int64_t nowNs = MonotonicNs();
        WaitUntil(DecoderWakeNs(KeyDecoderDeadline(host.Decoder), nowNs));
        ResolveKeyTimeout(MonotonicNs());
        ServiceSignals();
    }
    host.Holding = false;
    RepaintLater();
}

void HostStart()
{
    TerminalHostRecord& host = TerminalHost;
    if (host.Started) return;
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0)
        RefuseToStart("standard input and output must be a terminal");
    const char* term = std::getenv("TERM");
    if (const char* problem = TermNameProblem(term)) RefuseToStart(problem);
    const TerminfoFacts facts = LoadTerminfo(term);
    if (!facts.Problem.empty()) RefuseToStart(facts.Problem);
    if (!SaveTerminalModes()) RefuseToStart(std::string("cannot read the terminal's modes: ") + std::strerror(errno));

    host.Settings.Utf8 = UserLocaleIsUtf8();
    host.Settings.ColourCount = std::max(facts.Colours, 0);
    host.Settings.Monochrome = ShowsMonochrome(facts.Colours, std::getenv("NO_COLOR"));
    host.Settings.CursorShapeKnown = facts.CursorShape;
    host.Settings.BackgroundErase = facts.BackgroundErase;
    AddTerminfoKeys(host.Decoder);
    PrepareLeaveBytes(facts.ShapeReset);

    InstallSignalHandlers();
    OpenWaitSet();
    std::atexit([] { LeaveSession(false); });
    host.Started = true;
    EnterSession();
    StartKeyboardProtocol();
    MeasureTerminal();
    ServiceSignals();
}

static bool FrameDiffers()
{
    const TerminalHostRecord& host = TerminalHost;
    if (host.BellPending || !host.Frame.Valid) return true;
    if (host.Cells == nullptr) return false;
    return CursorDiffersFromShown(host.Shown, host.CursorColumn, host.CursorRow, host.CursorVisible) ||
           CellsDifferFromGiven(host.Frame, host.Cells);
}

bool WriteFrame(int64_t nowNs)
{
    TerminalHostRecord& host = TerminalHost;
    NoteFrameUnchanged(host.Plan);
    if (host.OutputFailed) return false;
    host.Output.clear();
    if (host.Cells != nullptr) {
        RenderFrame(host.Settings, host.Frame, host.Cells, host.CursorColumn, host.CursorRow,
                    host.CursorVisible, host.Output);
        NoteCursorShown(host.Shown, host.CursorColumn, host.CursorRow, host.CursorVisible);
    }
    if (host.BellPending) {
        host.Output += '\a';
        host.BellPending = false;
    }
    if (host.Output.empty()) return true;
    NoteFrameWentOut(host.Plan, nowNs);
    host.Statistics.Frames++;
    if (!WriteTerminal(host.Output)) host.OutputFailed = true;
    return !host.OutputFailed;
}

// A change goes out from the pause or the wait that follows, once the logic
// stands at the present moment (wake_plan.h): while it runs through pauses
// that have passed, the screen is not yet the one of now.
bool HostPresent(const uint8_t* cells, int cursorColumn, int cursorRow)
{
    TerminalHostRecord& host = TerminalHost;
    if (!host.Started) return true;
    host.Cells = cells;
    host.CursorColumn = cursorColumn;
    host.CursorRow = cursorRow;
    // The first present after a key was read shows what the key did.
    const bool carriesKey = host.KeyTaken;
    host.KeyTaken = false;
    ServiceSignals();
    if (host.OutputFailed) return false;
    // Once a change is pending, the cells need no second look before its
    // frame goes out: a frame that changes nothing in the end sends nothing.
    if (!host.Plan.FramePending && !FrameDiffers()) return true;
    const bool atOnce = carriesKey && !KeyCameByLogic();
    if (!atOnce && !host.Plan.FramePending) host.Statistics.HeldBack++;
    NoteFramePending(host.Plan, atOnce);
    return true;
}

void HostSetCursorVisible(bool visible) { TerminalHost.CursorVisible = visible; }

bool HostIsMonochrome() { return TerminalHost.Settings.Monochrome; }

void HostBell()
{
    TerminalHost.BellPending = true;
    NoteFramePending(TerminalHost.Plan, false);
}

// The input is looked at only when the logic stands past what has been read
// of it: while it runs through pauses that passed in a sleep, the sleep has
// read everything that came meanwhile. Input is read even while keys wait,
// so that what comes behind them (a Ctrl-C, keys typed into a full buffer,
// which ring the bell) is seen at once.
bool HostKeyWaiting()
{
    TerminalHostRecord& host = TerminalHost;
    if (!host.Started) return !KeyQueueEmpty(host.Keys);
    ServiceSignals();
    if (LogicMomentNs() > host.InputReadToNs) PollTerminalInput(MonotonicNs());
    if (KeyDecoderDeadline(host.Decoder) >= 0) ResolveKeyTimeout(MonotonicNs());
    return KeyCameByLogic();
}

void HostOpenPrinter(std::string_view name) { OpenPrinterDevice(name); }

// A printer that takes nothing is waited for a few seconds before it counts
// as off line; meanwhile the terminal is watched, so that a Ctrl-Break, or a
// signal, ends the wait at once.
int16_t HostPrintBytes(std::string_view bytes)
{
    TerminalHostRecord& host = TerminalHost;
    const int watched[] = {host.Started ? TerminalRestore.InputFd : -1, TerminalSignals.WakeRead};
    PrinterPiece piece{bytes};
    PrinterSend outcome;
    while ((outcome = SendToPrinter(piece, watched, PrinterStallMs)) == PrinterSend::Watched) {
        DrainWakePipe();
        if (host.Started) PollTerminalInput(MonotonicNs());
        ServiceSignals();
        // A wait: the logic stands at the real clock again.
        host.Clock.AtClock = true;
        if (HostBreakPending()) return IoDeviceWriteFault;
    }
    return PrinterSendCode(outcome);
}

uint16_t HostRandomBelow(uint16_t n) { return RandomSourceBelow(TerminalHost.Random, n); }

void HostRandomize() { SeedRandomSourceFromClock(TerminalHost.Random); }

// An answer still on its way when the program ends would reach the shell as
// typed text. It is waited for only while it may still come: right after the
// question, or once the terminal has begun to answer; the end of a terminal
// that has let the time for an answer pass waits for nothing.
static void AwaitTerminalAnswer()
{
    TerminalHostRecord& host = TerminalHost;
    // Too late to turn the protocol on now.
    if (host.KeyboardProtocol == KeyboardProtocolState::Asked) host.KeyboardProtocol = KeyboardProtocolState::Absent;
    while (host.Decoder.AnswerAwaited && TerminalRestore.Active != 0 && MonotonicNs() < host.AnswerDueNs)
        WaitUntil(host.AnswerDueNs);
}

void HostExit(int code, const char* diagnostic)
{
    TerminalHostRecord& host = TerminalHost;
    // The last frame still goes out, so the screen the program ended on is
    // the one it drew, whatever the cap held back; unless writing it failed
    // (memory ran out) and brought the program here again.
    const bool again = host.Exiting;
    host.Exiting = true;
    if (!again && host.Started && host.Plan.FramePending && !host.OutputFailed) WriteFrame(MonotonicNs());
    if (!again && host.Started) AwaitTerminalAnswer();
    LeaveSession(false);
    if (diagnostic != nullptr) std::fprintf(stderr, "%s\n", diagnostic);
    std::exit(code);
}
