#include "console/host/terminal/frame_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "console/host/terminal/frame_writer_internal.h"

// A frame too big for a planned order is also tried nearest first (by bytes,
// pen changes included) up to this many changed cells; that search costs the
// square of the count.
constexpr int NearestFirstLimitCells = 96;

static bool CellShown(const TerminalFrame& frame, int index, ShownCell wanted)
{
    return frame.Cells[index * 2] == wanted.Code && frame.Cells[index * 2 + 1] == wanted.Attr;
}

// Clears the terminal with the background most blanks want, so that those
// blanks need not be written.
static void ClearTerminal(const FrameCells& cells, TerminalFrame& frame, std::string& out)
{
    const FrameSettings& settings = cells.Settings;
    PenNeed need{PenDefaults, PenEverything};
    ShownCell cleared{BlankCode, 0x07};
    if (!settings.Monochrome) {
        int counts[8] = {};
        for (int index = 0; index < ScreenCellCount; ++index) {
            ShownCell cell = WantedCell(cells, index);
            if (cell.Code == BlankCode && !(cell.Attr & AttributeBlink)) counts[cell.Attr >> AttributeBackgroundShift]++;
        }
        int background = int(std::max_element(counts, counts + 8) - counts);
        need = NeedOf(cells.Looks, {BlankCode, uint8_t(background << AttributeBackgroundShift)});
        // Code 0 never appears among shown cells, so every cell gets written.
        cleared = settings.BackgroundErase ? ShownCell{BlankCode, uint8_t(background << AttributeBackgroundShift)} : ShownCell{0, 0};
    }
    PenChoice choice = ChoosePen(PenUnknown, need);
    AppendPenChange(out, PenUnknown, choice);
    frame.Pen = choice.Pen;
    out += "\x1b[2J";
    for (int index = 0; index < ScreenCellCount; ++index) {
        frame.Cells[index * 2] = cleared.Code;
        frame.Cells[index * 2 + 1] = cleared.Attr;
    }
    frame.Valid = true;
}

static bool CellGiven(const uint8_t* cells, const TerminalFrame& frame, int index)
{
    return cells[index * 2] == frame.Given[index * 2] && cells[index * 2 + 1] == frame.Given[index * 2 + 1];
}

// Appends the cells first..first + count - 1 whose look differs from what
// the terminal shows.
static int AddChanged(const FrameCells& cells, const TerminalFrame& frame, int first, int count, CellIndex* changed)
{
    int added = 0;
    for (int index = first; index < first + count; ++index) {
        if (!CellShown(frame, index, WantedCell(cells, index))) changed[added++] = CellIndex(index);
    }
    return added;
}

// Rows as bits, row 1 the lowest.
using RowSet = uint32_t;
static_assert(ScreenRows <= 32);
constexpr RowSet EveryRow = RowSet((uint64_t(1) << ScreenRows) - 1);

// The screen cells whose look differs from what the terminal shows, in row
// order; returns how many, and sets the rows that hold cells unlike those
// last given. Unless told to look at every cell, only cells that differ from
// those last given are looked at, found a row and then a block at a time:
// every other cell shows already what it did then.
static int FindChanged(const FrameCells& cells, const TerminalFrame& frame, bool everyCell, CellIndex* changed,
                       RowSet& rowsGiven)
{
    if (everyCell) {
        rowsGiven = EveryRow;
        return AddChanged(cells, frame, 0, ScreenCellCount, changed);
    }
    constexpr int BlockCells = 16;
    static_assert(ScreenColumns % BlockCells == 0);
    int count = 0;
    rowsGiven = 0;
    for (int rowFirst = 0; rowFirst < ScreenCellCount; rowFirst += ScreenColumns) {
        const int rowOffset = rowFirst * ScreenBytesPerCell;
        if (std::memcmp(cells.Cells + rowOffset, frame.Given + rowOffset, ScreenBytesPerRow) == 0) continue;
        rowsGiven |= RowSet(1) << (rowFirst / ScreenColumns);
        for (int first = rowFirst; first < rowFirst + ScreenColumns; first += BlockCells) {
            const int offset = first * ScreenBytesPerCell;
            if (std::memcmp(cells.Cells + offset, frame.Given + offset, BlockCells * ScreenBytesPerCell) == 0) continue;
            for (int index = first; index < first + BlockCells; ++index) {
                if (!CellGiven(cells.Cells, frame, index)) count += AddChanged(cells, frame, index, 1, changed + count);
            }
        }
    }
    return count;
}

// A pass starts with nothing pending.
static void MarkPending(FramePass& pass, const CellIndex* changed, int count)
{
    for (int at = 0; at < count; ++at) pass.Pending.set(changed[at]);
}

// A re-send on the way to an earlier cell may have written a cell already.
// False when the pass stopped, being of no more use.
static bool WriteInOrder(const FrameCells& cells, FramePass& pass, const CellIndex* order, int count)
{
    for (int at = 0; at < count; ++at) {
        if (pass.Out.size() >= pass.Enough) return false;
        if (pass.Pending.test(size_t(order[at]))) WriteCell(cells, pass, order[at]);
    }
    return true;
}

// Greedy: always the pending cell that is cheapest to reach from where the
// cursor and pen are now. Ties go to the earlier cell, so runs stay runs.
static bool WriteNearestFirst(const FrameCells& cells, FramePass& pass, const CellIndex* changed, int count)
{
    CellIndex left[NearestFirstLimitCells];
    std::copy(changed, changed + count, left);
    while (count > 0) {
        if (pass.Out.size() >= pass.Enough) return false;
        int bestAt = 0;
        int bestCost = 0;
        for (int at = 0; at < count; ++at) {
            int index = left[at];
            PenChoice choice = ChoosePen(pass.Cursor.Pen, WantedNeed(cells, index));
            MoveTarget target = TargetOf(cells.Settings, index % ScreenColumns + 1, index / ScreenColumns + 1);
            int cost = choice.Cost + MoveCost(cells, pass.Cursor, target, choice.Pen);
            if (at == 0 || cost < bestCost) {
                bestAt = at;
                bestCost = cost;
            }
        }
        int index = left[bestAt];
        std::copy(left + bestAt + 1, left + count, left + bestAt);
        --count;
        if (pass.Pending.test(size_t(index))) WriteCell(cells, pass, index);
    }
    return true;
}

static void FinishPass(const FrameCells& cells, FramePass& pass, bool cursorVisible, int column, int row)
{
    if (cursorVisible) PlaceCursor(cells, pass, column, row);
}

// Each pass's bytes follow start in its Out.
static void KeepShorter(FramePass& best, const FramePass& candidate, size_t start)
{
    if (candidate.Out.size() < best.Out.size() - start) {
        best.Cursor = candidate.Cursor;
        best.Out.resize(start);
        best.Out += candidate.Out;
    }
}

void RenderFrame(const FrameSettings& settings, TerminalFrame& frame, const uint8_t* cells,
                 int cursorColumn, int cursorRow, bool cursorVisible, std::string& out)
{
    bool repaint = !frame.Valid;
    if (repaint) WorkOutLooks(settings, frame.Looks);
    FrameCells frameCells{settings, frame.Looks, cells};
    if (repaint) {
        ClearTerminal(frameCells, frame, out);
        // Whatever the terminal did with its cursor before is unknown too.
        frame.CursorShown = !cursorVisible;
    }
    if (!cursorVisible && frame.CursorShown) {
        out += "\x1b[?25l";
        frame.CursorShown = false;
    }
    CellIndex changed[ScreenCellCount];
    RowSet rowsGiven = 0;
    int count = FindChanged(frameCells, frame, repaint, changed, rowsGiven);
    int column = std::clamp(cursorColumn, 1, ScreenColumns);
    int row = std::clamp(cursorRow, 1, ScreenRows);
    WriterCursor start{frame.CursorColumn, frame.CursorRow, frame.Pen};

    // The first way is written where the frame's bytes go, a second one
    // aside, and the shorter kept.
    const size_t passStart = out.size();
    FramePass best{start, {}, out};
    MarkPending(best, changed, count);
    CellIndex order[ShortOrderLimitCells];
    bool planned = count > 1 && PlanShortOrder(frameCells, start, changed, count, cursorVisible ? column : 0,
                                                cursorVisible ? row : 0, order);
    WriteInOrder(frameCells, best, planned ? order : changed, count);
    FinishPass(frameCells, best, cursorVisible, column, row);
    // The planned order is only as good as its estimate, so row order is
    // written too, unless that is the planned order; a way too big for a
    // plan is tried nearest first. The second way is only of use while it
    // is shorter than the first.
    frame.Trial.clear();
    FramePass other{start, {}, frame.Trial, out.size() - passStart};
    bool written = false;
    if (planned && !std::equal(order, order + count, changed)) {
        MarkPending(other, changed, count);
        written = WriteInOrder(frameCells, other, changed, count);
    } else if (!planned && count > 1 && count <= NearestFirstLimitCells) {
        MarkPending(other, changed, count);
        written = WriteNearestFirst(frameCells, other, changed, count);
    }
    if (written) {
        FinishPass(frameCells, other, cursorVisible, column, row);
        KeepShorter(best, other, passStart);
    }

    frame.CursorColumn = best.Cursor.Column;
    frame.CursorRow = best.Cursor.Row;
    frame.Pen = best.Cursor.Pen;
    for (int at = 0; at < count; ++at) {
        ShownCell wanted = WantedCell(frameCells, changed[at]);
        frame.Cells[changed[at] * 2] = wanted.Code;
        frame.Cells[changed[at] * 2 + 1] = wanted.Attr;
    }
    // Only the rows that changed are copied: a frame of a round changes a
    // few cells, and the rest of the screen stays out of the caches.
    for (RowSet rows = rowsGiven; rows != 0; rows &= rows - 1) {
        const int offset = std::countr_zero(rows) * ScreenBytesPerRow;
        std::memcpy(frame.Given + offset, cells + offset, ScreenBytesPerRow);
    }

    if (cursorVisible && !frame.CursorShown) {
        if (settings.CursorShapeKnown && !frame.CursorShapeSent) {
            out += "\x1b[3 q";
            frame.CursorShapeSent = true;
        }
        out += "\x1b[?25h";
        frame.CursorShown = true;
    }
}

bool CellsDifferFromGiven(const TerminalFrame& frame, const uint8_t* cells)
{
    return !frame.Valid || std::memcmp(frame.Given, cells, sizeof frame.Given) != 0;
}

void InvalidateFrame(TerminalFrame& frame)
{
    frame.Valid = false;
    frame.CursorColumn = 0;
    frame.CursorRow = 0;
    frame.Pen = PenUnknown;
    frame.CursorShapeSent = false;
}
