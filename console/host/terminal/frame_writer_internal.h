#pragma once
// The frame writer's parts: how cells look and which pen they need, how the
// cursor gets from one cell to the next, and in which order the changed cells
// are visited. Everything here works on terminal coordinates unless a name
// says screen.

#include <bitset>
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
    PenEverything = (1 << 13) - 1,
};
constexpr int PenDefaultForeground = 16;
constexpr int PenDefaultBackground = 8;
constexpr int PenDefaults = PenDefaultForeground | PenDefaultBackground << PenBackgroundShift;
constexpr int PenUnknown = -1;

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
// worked out when asked, so a frame with few changes touches few cells; a
// repaint, which asks about every cell, works them all out once into Shown.
struct FrameCells {
    const FrameSettings& Settings;
    const uint8_t* Cells;
    const ShownCell* Shown = nullptr;
};

// Where the terminal's cursor is (0: unknown) and its pen.
struct WriterCursor {
    int Column = 0;
    int Row = 0;
    int Pen = PenUnknown;
};

// One way of writing the changed cells: the bytes, where it leaves the
// cursor, and the changed cells it has not written yet.
struct FramePass {
    WriterCursor Cursor;
    std::bitset<ScreenCellCount> Pending;
    std::string Out;
};

ShownCell ShownCellOf(const FrameSettings& settings, uint8_t code, uint8_t attr);
PenNeed NeedOf(const FrameSettings& settings, ShownCell cell);
bool PenMeets(int pen, PenNeed need);
PenChoice ChoosePen(int current, PenNeed need);
void AppendPenChange(std::string& out, int current, const PenChoice& choice);
int GlyphLength(const FrameSettings& settings, uint8_t code);
void AppendGlyph(const FrameSettings& settings, std::string& out, uint8_t code);

inline ShownCell WantedCell(const FrameCells& frame, int index)
{
    if (frame.Shown != nullptr) return frame.Shown[index];
    return ShownCellOf(frame.Settings, frame.Cells[index * 2], frame.Cells[index * 2 + 1]);
}

// Bytes to move the cursor to screen cell (column, row) the cheapest way,
// when the cell there will be written with newPen.
int MoveCost(const FrameCells& frame, const WriterCursor& cursor, int column, int row, int newPen);
// Writes the changed screen cell index: the move there, the pen, the glyph.
void WriteCell(const FrameCells& frame, FramePass& pass, int index);
// Moves the cursor to screen cell (column, row) without writing there.
void PlaceCursor(const FrameCells& frame, FramePass& pass, int column, int row);

// Up to this many runs of changed cells side by side, and this many cells,
// the writer searches for a short visiting order; the search grows with the
// square of the runs, and working out the pens with the cells.
constexpr int ShortOrderLimitRuns = 16;
constexpr int ShortOrderLimitCells = 160;

// A visiting order for the changed screen cells that the byte estimate finds
// short, starting from start, written to order (room for count cells); a
// shown cursor ends at screen cell (cursorColumn, cursorRow), a hidden one
// passes 0 for both. False, and no order, past the limits above.
bool PlanShortOrder(const FrameCells& frame, const WriterCursor& start, const int* changed, int count,
                    int cursorColumn, int cursorRow, int* order);
