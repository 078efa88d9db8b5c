#include "console/host/terminal/frame_writer.h"

#include <algorithm>
#include <cstring>

#include "console/host/terminal/frame_writer_internal.h"

constexpr uint8_t AttrBlink = 0x80;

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
            if (cell.Code == BlankCode && !(cell.Attr & AttrBlink)) counts[cell.Attr >> 4]++;
        }
        int background = int(std::max_element(counts, counts + 8) - counts);
        need = NeedOf(settings, {BlankCode, uint8_t(background << 4)});
        // Code 0 never appears among shown cells, so every cell gets written.
        cleared = settings.BackgroundErase ? ShownCell{BlankCode, uint8_t(background << 4)} : ShownCell{0, 0};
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

// The screen cells whose look differs from what the terminal shows, in row
// order; returns how many. Unless told to look at every cell, only blocks of
// cells that differ from those last given are looked at.
static int FindChanged(const FrameCells& cells, const TerminalFrame& frame, bool everyCell, int* changed)
{
    constexpr int BlockCells = 16;
    int count = 0;
    for (int first = 0; first < ScreenCellCount; first += BlockCells) {
        if (!everyCell && std::memcmp(frame.Given + first * 2, cells.Cells + first * 2, BlockCells * 2) == 0) continue;
        for (int index = first; index < first + BlockCells; ++index) {
            if (!CellShown(frame, index, WantedCell(cells, index))) changed[count++] = index;
        }
    }
    return count;
}

static void StartPass(FramePass& pass, const WriterCursor& start, const int* changed, int count)
{
    pass.Cursor = start;
    pass.Out.clear();
    pass.Out.reserve(size_t(count) * 4 + 32);
    pass.Pending.reset();
    for (int at = 0; at < count; ++at) pass.Pending.set(size_t(changed[at]));
}

// A re-send on the way to an earlier cell may have written a cell already.
static void WriteInOrder(const FrameCells& cells, FramePass& pass, const int* order, int count)
{
    for (int at = 0; at < count; ++at) {
        if (pass.Pending.test(size_t(order[at]))) WriteCell(cells, pass, order[at]);
    }
}

// Greedy: always the pending cell that is cheapest to reach from where the
// cursor and pen are now. Ties go to the earlier cell, so runs stay runs.
static void WriteNearestFirst(const FrameCells& cells, FramePass& pass, const int* changed, int count)
{
    int left[NearestFirstLimitCells];
    std::copy(changed, changed + count, left);
    while (count > 0) {
        int bestAt = 0;
        int bestCost = 0;
        for (int at = 0; at < count; ++at) {
            int index = left[at];
            PenChoice choice = ChoosePen(pass.Cursor.Pen, NeedOf(cells.Settings, WantedCell(cells, index)));
            int cost = choice.Cost + MoveCost(cells, pass.Cursor, index % ScreenColumns + 1,
                                              index / ScreenColumns + 1, choice.Pen);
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
}

static void FinishPass(const FrameCells& cells, FramePass& pass, bool cursorVisible, int column, int row)
{
    if (cursorVisible) PlaceCursor(cells, pass, column, row);
}

static void KeepShorter(FramePass& best, FramePass& candidate)
{
    if (candidate.Out.size() < best.Out.size()) {
        best.Cursor = candidate.Cursor;
        best.Out.swap(candidate.Out);
    }
}

void RenderFrame(const FrameSettings& settings, TerminalFrame& frame, const uint8_t* cells,
                 int cursorColumn, int cursorRow, bool cursorVisible, std::string& out)
{
    FrameCells frameCells{settings, cells};
    bool repaint = !frame.Valid;
    ShownCell shown[ScreenCellCount];
    if (repaint) {
        for (int index = 0; index < ScreenCellCount; ++index)
            shown[index] = ShownCellOf(settings, cells[index * 2], cells[index * 2 + 1]);
        frameCells.Shown = shown;
        ClearTerminal(frameCells, frame, out);
        // Whatever the terminal did with its cursor before is unknown too.
        frame.CursorShown = !cursorVisible;
    }
    if (!cursorVisible && frame.CursorShown) {
        out += "\x1b[?25l";
        frame.CursorShown = false;
    }
    int changed[ScreenCellCount];
    int count = FindChanged(frameCells, frame, repaint, changed);
    int column = std::clamp(cursorColumn, 1, ScreenColumns);
    int row = std::clamp(cursorRow, 1, ScreenRows);
    WriterCursor start{frame.CursorColumn, frame.CursorRow, frame.Pen};

    FramePass best;
    StartPass(best, start, changed, count);
    int order[ShortOrderLimitCells];
    bool planned = count > 1 && PlanShortOrder(frameCells, start, changed, count, cursorVisible ? column : 0,
                                                cursorVisible ? row : 0, order);
    WriteInOrder(frameCells, best, planned ? order : changed, count);
    FinishPass(frameCells, best, cursorVisible, column, row);
    // The planned order is only as good as its estimate, so row order is
    // written too and the shorter kept.
    if (planned) {
        FramePass inRows;
        StartPass(inRows, start, changed, count);
        WriteInOrder(frameCells, inRows, changed, count);
        FinishPass(frameCells, inRows, cursorVisible, column, row);
        KeepShorter(best, inRows);
    } else if (count > 1 && count <= NearestFirstLimitCells) {
        FramePass nearest;
        StartPass(nearest, start, changed, count);
        WriteNearestFirst(frameCells, nearest, changed, count);
        FinishPass(frameCells, nearest, cursorVisible, column, row);
        KeepShorter(best, nearest);
    }

    out += best.Out;
    frame.CursorColumn = best.Cursor.Column;
    frame.CursorRow = best.Cursor.Row;
    frame.Pen = best.Cursor.Pen;
    for (int at = 0; at < count; ++at) {
        ShownCell wanted = WantedCell(frameCells, changed[at]);
        frame.Cells[changed[at] * 2] = wanted.Code;
        frame.Cells[changed[at] * 2 + 1] = wanted.Attr;
    }
    std::memcpy(frame.Given, cells, sizeof frame.Given);

    if (cursorVisible && !frame.CursorShown) {
        if (settings.CursorShapeKnown && !frame.CursorShapeSent) {
            out += "\x1b[3 q";
            frame.CursorShapeSent = true;
        }
        out += "\x1b[?25h";
        frame.CursorShown = true;
    }
}

void InvalidateFrame(TerminalFrame& frame)
{
    frame.Valid = false;
    frame.CursorColumn = 0;
    frame.CursorRow = 0;
    frame.Pen = PenUnknown;
    frame.CursorShapeSent = false;
}
