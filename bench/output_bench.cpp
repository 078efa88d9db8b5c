// output-bytes and output-writes: a round's screen states presented by the
// terminal host, and the same states at the same moments presented by
// ncursesw into a second pseudo-terminal, both in this run. Bytes are counted
// where a terminal would read them; write calls from the host's own
// statistics and, for ncursesw, from its thread's system-call count.

#include <curses.h>
#include <time.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <latch>
#include <string>
#include <thread>

#include "bench/bench_terminal.h"
#include "bench/round_script.h"
#include "console/console.h"
#include "console/host/terminal/glyphs.h"
#include "console/host/terminal/terminal_host.h"

constexpr int OutputTicks = 200;
constexpr uint32_t OutputSeed = 7;
constexpr int64_t CursesFrameNs = 1'000'000'000 / 60;
constexpr int64_t PauseNs = 1'000'000;

// Write system calls of the calling thread so far.
static uint64_t ThreadWriteCalls()
{
    std::ifstream io("/proc/thread-self/io");
    std::string name;
    uint64_t value = 0;
    while (io >> name >> value) {
        if (name == "syscw:") return value;
    }
    return 0;
}

static char32_t DecodeUtf8(std::string_view bytes)
{
    const auto lead = uint8_t(bytes[0]);
    if (lead < 0x80) return lead;
    int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    char32_t codePoint = lead & (0x3F >> (length - 1));
    for (int index = 1; index < length; ++index) codePoint = (codePoint << 6) | (uint8_t(bytes[size_t(index)]) & 0x3F);
    return codePoint;
}

static short CursesColour(int pcColour)
{
    static constexpr short terminalOrder[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                               COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
    return short(terminalOrder[pcColour & 7] + (pcColour & 8));
}

static void CursesPut(const CellChange& change)
{
    const char32_t glyph = DecodeUtf8(GlyphUtf8(change.Char));
    const wchar_t text[2] = {wchar_t(glyph), L'\0'};
    const short pair = short(1 + (change.Attr & 0x7F));
    cchar_t cell;
    setcchar(&cell, text, (change.Attr & 0x80) != 0 ? A_BLINK : A_NORMAL, pair, nullptr);
    mvadd_wch(change.Row - 1, change.Column - 1, &cell);
}

static void StartCurses(DrainedTerminal& terminal, const RoundScript& script)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    FILE* output = fdopen(dup(terminal.Slave), "w");
    FILE* input = fdopen(dup(terminal.Slave), "r");
    set_term(newterm("xterm-256color", output, input));
    start_color();
    for (int attr = 0; attr < 128; ++attr)
        init_pair(short(1 + attr), CursesColour(attr & 15), CursesColour((attr >> 4) & 7));
    curs_set(0);
    noecho();
    cbreak();
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            // The bottom-right cell would scroll the screen; it stays blank anyway.
            if (row == 25 && column == 80) continue;
            const int offset = (row - 1) * 160 + (column - 1) * 2;
            CursesPut(CellChange{uint8_t(column), uint8_t(row), script.Start[offset], script.Start[offset + 1]});
        }
    }
    refresh();
}

// The same turns and pauses as the console's side, refreshing at most 60
// times a second and once at the end.
static void PlayWithCurses(const RoundScript& script, std::latch& start, uint64_t& writeCalls)
{
    const uint64_t callsBefore = ThreadWriteCalls();
    start.arrive_and_wait();
    int64_t deadlineNs = BenchNowNs();
    int64_t lastRefreshNs = deadlineNs;
    for (const RoundTurn& turn : script.Turns) {
        CursesPut(turn.Left);
        CursesPut(turn.Entered);
        for (int pause = 0; pause < turn.Pauses; ++pause) {
            deadlineNs += PauseNs;
            const timespec until{time_t(deadlineNs / 1'000'000'000), long(deadlineNs % 1'000'000'000)};
            clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
            const int64_t nowNs = BenchNowNs();
            if (nowNs - lastRefreshNs >= CursesFrameNs) {
                refresh();
                lastRefreshNs = nowNs;
            }
        }
    }
    refresh();
    writeCalls = ThreadWriteCalls() - callsBefore;
}

static void PlayWithConsole(const RoundScript& script, std::latch& start)
{
    start.arrive_and_wait();
    PlayRoundTurns(script);
    // One more frame interval, so the last change held back is shown too.
    DelayMs(20);
}

int main()
{
    DrainedTerminal ours;
    DrainedTerminal theirs;
    OpenDrainedTerminal(ours);
    OpenDrainedTerminal(theirs);
    BecomeTerminalProgram(ours);
    StartConsole();

    const RoundScript script = MakeRoundScript(OutputTicks, OutputSeed);
    ShowRoundStart(script);
    StartCurses(theirs, script);
    DelayMs(100);

    ResetTerminalStatistics();
    const uint64_t oursBefore = ours.BytesShown;
    const uint64_t theirsBefore = theirs.BytesShown;
    std::latch start(2);
    uint64_t cursesWrites = 0;
    std::thread curses([&] { PlayWithCurses(script, start, cursesWrites); });
    PlayWithConsole(script, start);
    curses.join();
    const TerminalOutputStatistics statistics = TerminalStatistics();
    DelayMs(200);

    const double ticks = OutputTicks;
    const double oursBytes = double(ours.BytesShown - oursBefore) / ticks;
    const double theirsBytes = double(theirs.BytesShown - theirsBefore) / ticks;
    Report("output-bytes: " + Decimal(oursBytes / theirsBytes) + " (goal: at most 0.40)");
    Report("output-writes: " + Decimal(double(statistics.WriteCalls) / ticks, 2) + " (goal: at most 6)");
    Report("bytes-per-tick: " + Decimal(oursBytes, 1));
    Report("ncursesw-bytes-per-tick: " + Decimal(theirsBytes, 1));
    Report("ncursesw-writes-per-tick: " + Decimal(double(cursesWrites) / ticks, 2));
    endwin();
    ExitProgram(0);
}
