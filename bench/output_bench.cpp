// output-bytes: recorded real rounds (the game's own tick loop, 24 bugs,
// seeded, with births and a borer period) replayed frame by frame through the
// terminal host's frame writer and through ncursesw into a pseudo-terminal;
// the bytes a tick of each, where a terminal would read them. Both replay the
// same frames, taken under the host's 60-frames-a-second cap. One round's
// figure depends much on where its bugs happen to go (from 0.36 to 0.43 from
// one seed to the next), so the figure is that of several rounds together;
// the rounds' own lowest and highest are printed as well.
//
// ncursesw is set up as its manual advises for a full-screen program that
// never shows its cursor: cbreak, noecho, nonl, intrflush off, keypad,
// leaveok, curs_set(0), and one wnoutrefresh and doupdate a frame.
//
// Also printed: the frame writer's bytes against the least any writer could
// send for the same frames: the glyphs of the changed cells and an entry into
// each colour they need, with no cursor movement at all.

#include <curses.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "bench/bench_terminal.h"
#include "bench/round_recording.h"
#include "bench/round_replay.h"
#include "console/host/terminal/frame_writer.h"
#include "console/host/glyphs.h"

constexpr int RecordedBugs = 24;
constexpr int RecordedTicks = 2400;
constexpr uint64_t RecordedSeeds[] = {1, 2, 3, 4, 5, 6, 7, 8};
constexpr uint8_t AttrBlink = 0x80;

static char32_t DecodeUtf8(std::string_view bytes)
{
    const auto lead = uint8_t(bytes[0]);
    if (lead < 0x80) return lead;
    const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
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
    // The bottom-right cell would scroll the screen; no round changes it.
    if (change.Row == 25 && change.Column == 80) return;
    const char32_t glyph = DecodeUtf8(GlyphUtf8(change.Char));
    const wchar_t text[2] = {wchar_t(glyph), L'\0'};
    cchar_t cell;
    setcchar(&cell, text, (change.Attr & AttrBlink) != 0 ? A_BLINK : A_NORMAL, short(1 + (change.Attr & 0x7F)), nullptr);
    mvadd_wch(change.Row - 1, change.Column - 1, &cell);
}

static void StartCurses(DrainedTerminal& terminal)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    FILE* output = fdopen(dup(terminal.Slave), "w");
    FILE* input = fdopen(dup(terminal.Slave), "r");
    set_term(newterm("xterm-256color", output, input));
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    leaveok(stdscr, TRUE);
    curs_set(0);
    start_color();
    for (int attr = 0; attr < 128; ++attr)
        init_pair(short(1 + attr), CursesColour(attr & 15), CursesColour((attr >> 4) & 7));
}

static void CursesFrame()
{
    wnoutrefresh(stdscr);
    doupdate();
}

// Waits until the drained terminal has read everything written so far.
static uint64_t SettledBytes(const DrainedTerminal& terminal)
{
    uint64_t seen;
    do {
        seen = terminal.BytesShown;
        usleep(50000);
    } while (terminal.BytesShown != seen);
    return seen;
}

// What a cell looks like: a blank shows only its background.
static uint16_t Visible(uint8_t character, uint8_t attr)
{
    const bool blank = character == ' ' || character == 0 || character == 0xFF;
    return uint16_t(blank ? (' ' << 8) | (attr & 0x70) : (character << 8) | attr);
}

// The shortest SGR that turns pen into attr: a parameter for each of the
// background, the foreground and blinking that differ.
static size_t SgrBytes(int pen, int attr)
{
    size_t parameters = 0;
    size_t count = 0;
    auto need = [&](bool differs, size_t length) {
        if (!differs) return;
        parameters += length;
        ++count;
    };
    need((pen & 0x70) != (attr & 0x70), 2);
    need((pen & 0x0F) != (attr & 0x0F), 2);
    need((pen & 0x80) != (attr & 0x80), (attr & 0x80) != 0 ? 1 : 2);
    return count == 0 ? 0 : 3 + parameters + (count - 1);
}

struct LeastWriter {
    uint16_t Shown[RoundBytes / 2] = {};
    int Pen = -1;
    uint64_t Bytes = 0;
};

// The glyph of every cell whose look changed, and for every colour the frame
// needs besides the pen's, the cheapest entry into it from the pen or another
// of them: no order of writing can do with less.
static void LeastFrame(LeastWriter& writer, const uint8_t* cells)
{
    std::vector<int> colours;
    std::vector<int> backgrounds;
    int last = writer.Pen;
    for (int cell = 0; cell < RoundBytes / 2; ++cell) {
        const uint16_t visible = Visible(cells[cell * 2], cells[cell * 2 + 1]);
        if (visible == writer.Shown[cell]) continue;
        writer.Shown[cell] = visible;
        writer.Bytes += GlyphUtf8(uint8_t(visible >> 8)).size();
        const int attr = visible & 0xFF;
        std::vector<int>& needs = (visible >> 8) == ' ' ? backgrounds : colours;
        if (std::find(needs.begin(), needs.end(), attr) == needs.end()) needs.push_back(attr);
        if ((visible >> 8) != ' ') last = attr;
    }
    for (const int colour : colours) {
        if (colour == writer.Pen) continue;
        size_t cheapest = writer.Pen < 0 ? SgrBytes((colour ^ 0x7F) & 0x7F, colour) : SgrBytes(writer.Pen, colour);
        for (const int other : colours)
            if (other != colour) cheapest = std::min(cheapest, SgrBytes(other, colour));
        writer.Bytes += cheapest;
    }
    for (const int background : backgrounds) {
        const auto hasIt = [background](int pen) { return pen >= 0 && (pen & 0x70) == background; };
        if (hasIt(writer.Pen) || std::any_of(colours.begin(), colours.end(), hasIt)) continue;
        writer.Bytes += 5;   // ESC [ 4 b m
    }
    writer.Pen = last;
}

struct ReplayBytes {
    uint64_t Ours = 0;
    uint64_t OursFrames = 0;
    uint64_t Theirs = 0;
    uint64_t Least = 0;
    int Ticks = 0;
};

// One recorded round through both writers, each starting from a terminal
// that shows the round's first screen; that first screen is not counted.
static ReplayBytes Replay(const RecordedRound& round, DrainedTerminal& theirs)
{
    static RoundReplay ours;
    StartReplay(ours, round);
    const uint8_t* cells = ours.Cells;
    LeastWriter least;
    LeastFrame(least, cells);
    clearok(curscr, TRUE);
    for (int offset = 0; offset < RoundBytes; offset += 2) {
        const int cell = offset / 2;
        CursesPut(CellChange{uint8_t(cell % 80 + 1), uint8_t(cell / 80 + 1), cells[offset], cells[offset + 1]});
    }
    CursesFrame();
    const uint64_t theirsBefore = SettledBytes(theirs);

    ReplayBytes bytes;
    bytes.Ticks = round.Ticks;
    const uint64_t leastBefore = least.Bytes;
    for (const std::vector<CellChange>& changes : round.Frames) {
        for (const CellChange& change : changes) {
            ApplyChange(ours.Cells, change);
            CursesPut(change);
        }
        RenderReplayFrame(ours);
        bytes.Ours += ours.Out.size();
        bytes.OursFrames += ours.Out.empty() ? 0 : 1;
        LeastFrame(least, cells);
        CursesFrame();
    }
    bytes.Theirs = SettledBytes(theirs) - theirsBefore;
    bytes.Least = least.Bytes - leastBefore;
    return bytes;
}

int main()
{
    DrainedTerminal theirs;
    OpenDrainedTerminal(theirs);
    StartCurses(theirs);

    ReplayBytes total;
    double lowest = 1e9;
    double highest = 0;
    int framesRecorded = 0;
    for (const uint64_t seed : RecordedSeeds) {
        const RecordedRound round = RecordRound(RecordedBugs, RecordedTicks, seed);
        if (round.Ticks != RecordedTicks || round.BugsAtEnd <= round.BugsAtStart || !round.BorerSeen) {
            std::fprintf(stderr, "bench_output: the round of seed %llu has no births or no borer\n",
                         static_cast<unsigned long long>(seed));
            return 1;
        }
        const ReplayBytes bytes = Replay(round, theirs);
        const double ratio = double(bytes.Ours) / double(bytes.Theirs);
        lowest = std::min(lowest, ratio);
        highest = std::max(highest, ratio);
        framesRecorded += int(round.Frames.size());
        total.Ours += bytes.Ours;
        total.OursFrames += bytes.OursFrames;
        total.Theirs += bytes.Theirs;
        total.Least += bytes.Least;
        total.Ticks += bytes.Ticks;
    }
    endwin();

    const double ticks = total.Ticks;
    Report("output-bytes: " + Decimal(double(total.Ours) / double(total.Theirs)) + " (goal: at most 0.40)");
    Report("output-bytes-rounds: " + Decimal(lowest) + " to " + Decimal(highest));
    Report("output-writes: " + Decimal(double(total.OursFrames) / ticks, 2) + " (goal: at most 6)");
    Report("output-bytes-over-least: " + Decimal(double(total.Ours) / double(total.Least), 2));
    Report("bytes-per-tick: " + Decimal(double(total.Ours) / ticks, 1));
    Report("ncursesw-bytes-per-tick: " + Decimal(double(total.Theirs) / ticks, 1));
    Report("least-bytes-per-tick: " + Decimal(double(total.Least) / ticks, 1));
    Report("recorded-rounds: " + std::to_string(std::size(RecordedSeeds)) + " of " + std::to_string(RecordedTicks) +
           " ticks, " + std::to_string(framesRecorded) + " frames");
    return 0;
}
