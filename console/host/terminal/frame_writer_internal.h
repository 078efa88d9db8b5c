#pragma once
// The frame writer's parts: how cells look and which pen they need, how the
// cursor gets from one cell to the next, and in which order the changed cells
// are visited. Everything here works on terminal coordinates unless a name
// says screen.

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/host/screen_geometry.h"
#include "console/host/terminal/frame_writer.h"

constexpr uint8_t BlankCode = 0x20;

// The terminal's drawing state packed in an int: foreground 0..15 in the
// terminal's order or 16 for its default, background 0..7 or 8 for default.
enum PenField : int {
    PenForegroundMask = 0x1F,
    PenBackgroundShift = 5,
    PenBackgroundMask = 0xF << PenBackgroundShift,
    PenBold = 1 << 9,
    PenBlink = 1 << 10,
    PenUnderline = 1 << 11,
    PenReverse = 1 << 12,
    PenFlags = PenBold | PenBlink | PenUnderline | PenReverse,
    PenEverything = (1 << 13) - 1,
};
constexpr int PenDefaultForeground = 16;
constexpr int PenDefaultBackground = 8;
constexpr int PenDefaults = PenDefaultForeground | PenDefaultBackground << PenBackgroundShift;
constexpr int PenUnknown = -1;
// A blank shows neither its foreground nor the boldness that brightens it.
constexpr int PenBlankMask = PenEverything & ~(PenForegroundMask | PenBold);

struct ShownCell {
    uint8_t Code = 0;
    uint8_t Attr = 0;
};

// What a cell asks of the pen: only the bits in Mask matter.
struct PenNeed {
    int Value = 0;
    int Mask = PenEverything;
};

// The pen a cell is written with and the SGR bytes that set it; Reset: the
// sequence starts from a reset rather than from the pen before.
struct PenChoice {
    int Pen = PenUnknown;
    int Cost = 0;
    bool Reset = false;
};

// The cells of the frame being written. What a cell should look like is
// looked up when asked, so a frame with few changes touches few cells.
struct FrameCells {
    const FrameSettings& Settings;
    const FrameLooks& Looks;
    const uint8_t* Cells;
};

// Where the terminal's cursor is (0: unknown) and its pen.
struct WriterCursor {
    int Column = 0;
    int Row = 0;
    int Pen = PenUnknown;
};

// One way of writing the changed cells: where it leaves the cursor, the
// changed cells it has not written yet, and its bytes, appended to Out. Once
// Out holds Enough bytes, the way is of no more use.
struct FramePass {
    WriterCursor Cursor;
    std::bitset<ScreenCellCount> Pending;
    std::string& Out;
    size_t Enough = SIZE_MAX;
};

// Fills looks with the look of every code and attribute under settings.
void WorkOutLooks(const FrameSettings& settings, FrameLooks& looks);
void AppendPenChange(std::string& out, int current, const PenChoice& choice);

inline void AppendGlyph(const FrameLooks& looks, std::string& out, uint8_t code)
{
    out.append(looks.Glyph[code], looks.GlyphLength[code]);
}

// How screen cell index should look: a blank keeps only what shows on a
// blank, an ASCII terminal gets the stand-in.
inline ShownCell WantedCell(const FrameCells& frame, int index)
{
    const uint8_t code = frame.Looks.InkCode[frame.Cells[index * 2]];
    const uint8_t attr = frame.Cells[index * 2 + 1];
    if (code != 0 && frame.Looks.InkShows[attr]) return {code, frame.Looks.InkAttr[attr]};
    return {BlankCode, frame.Looks.BlankAttr[attr]};
}

inline PenNeed NeedOf(const FrameLooks& looks, ShownCell cell)
{
    return {looks.Pen[cell.Attr], cell.Code == BlankCode ? PenBlankMask : PenEverything};
}

inline PenNeed WantedNeed(const FrameCells& frame, int index) { return NeedOf(frame.Looks, WantedCell(frame, index)); }

inline bool PenMeets(int pen, PenNeed need)
{
    return pen != PenUnknown && (pen & need.Mask) == (need.Value & need.Mask);
}

constexpr int PenFlagsShift = 9;
static_assert(PenBold == 1 << PenFlagsShift && PenFlags >> PenFlagsShift == 15);

// Bytes of the SGR sequence that turns pen from into pen to, 0 when nothing
// changes: a reset when from is unknown, then a parameter for each part that
// differs. Every parameter but the reset and the flags' own numbers has two
// digits. Counted, not written: the order search asks this for every pen it
// weighs.
inline int SgrCost(int from, int to)
{
    // How many of the four flags a nibble of them holds.
    constexpr int8_t FlagCount[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
    int cost = 0;
    if (from == PenUnknown) {
        cost = 2;
        from = PenDefaults;
    }
    const int differs = from ^ to;
    if (differs & PenForegroundMask) cost += 3;
    if (differs & PenBackgroundMask) cost += 3;
    const int flags = (differs & PenFlags) >> PenFlagsShift;
    const int flagsOn = (to & PenFlags) >> PenFlagsShift;
    cost += 2 * FlagCount[flags & flagsOn] + 3 * FlagCount[flags & ~flagsOn];
    return cost == 0 ? 0 : cost + 2;
}

// The pen that meets need most cheaply from current.
inline PenChoice ChoosePen(int current, PenNeed need)
{
    if (PenMeets(current, need)) return {current, 0, false};
    int wanted = need.Value & need.Mask;
    PenChoice reset{wanted | (PenDefaults & ~need.Mask), 0, true};
    reset.Cost = SgrCost(PenUnknown, reset.Pen);
    if (current != PenUnknown) {
        int kept = wanted | (current & ~need.Mask);
        int cost = SgrCost(current, kept);
        if (cost <= reset.Cost) return {kept, cost, false};
    }
    return reset;
}

// Where a move goes to, with the bytes of the ways there that no cursor
// changes: worked out once for every run the order search weighs moves into.
struct MoveTarget {
    int Column = 0;          // the screen cell
    int Row = 0;
    int TerminalColumn = 0;  // the terminal's cell
    int TerminalRow = 0;
    int AbsoluteCost = 0;    // a full position
    int RowCost = 0;         // a row alone, and a column alone
    int ColumnCost = 0;
};
MoveTarget TargetOf(const FrameSettings& settings, int column, int row);

// Bytes to move the cursor to target the cheapest way, when the cell there
// will be written with newPen.
int MoveCost(const FrameCells& frame, const WriterCursor& cursor, const MoveTarget& target, int newPen);
// Writes the changed screen cell index: the move there, the pen, the glyph.
void WriteCell(const FrameCells& frame, FramePass& pass, int index);
// Moves the cursor to screen cell (column, row) without writing there.
void PlaceCursor(const FrameCells& frame, FramePass& pass, int column, int row);

// Up to this many runs of changed cells side by side, and this many cells,
// the writer searches for a short visiting order; the search grows with the
// square of the runs, and working out the pens with the cells.
constexpr int ShortOrderLimitRuns = 16;
constexpr int ShortOrderLimitCells = 160;

// Screen cell indexes, in the changed list and in visiting orders.
using CellIndex = uint16_t;

// A visiting order for the changed screen cells that the byte estimate finds
// short, starting from start, written to order (room for count cells); a
// shown cursor ends at screen cell (cursorColumn, cursorRow), a hidden one
// passes 0 for both. False, and no order, past the limits above.
bool PlanShortOrder(const FrameCells& frame, const WriterCursor& start, const CellIndex* changed, int count,
                    int cursorColumn, int cursorRow, CellIndex* order);
