#include "console/host/terminal/frame_writer.h"

#include <algorithm>
#include <vector>

#include "console/host/terminal/glyphs.h"

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;
constexpr int ScreenCellCount = ScreenColumns * ScreenRows;
constexpr uint8_t BlankCode = 0x20;
constexpr uint8_t AttrBlink = 0x80;
constexpr uint8_t AttrIntense = 0x08;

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

// Re-sending unchanged cells to move right only pays over a short stretch.
constexpr int ResendLimitCells = 12;
// Up to this many changed cells the writer also tries visiting them nearest
// first (by bytes, pen changes included) and keeps whichever order is shorter;
// the search costs the square of the count.
constexpr size_t NearestFirstLimitCells = 96;

static constexpr int AnsiOfPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct ShownCell {
    uint8_t Code = 0;
    uint8_t Attr = 0;
};

// What a cell asks of the pen: only the bits in Mask matter.
struct PenNeed {
    int Value = 0;
    int Mask = PenEverything;
};

struct FrameWriter {
    const FrameSettings& Settings;
    TerminalFrame& Frame;
    std::string& Out;
    const ShownCell* Wanted;
    const PenNeed* Needs;
};

static bool ShowsInk(uint8_t code) { return code != 0x00 && code != 0x20 && code != 0xFF; }

// Folds together cells that look the same, so that turning one into the other
// costs nothing: a blank loses its foreground, a monochrome attribute becomes
// one representative of its look, an ASCII terminal gets the stand-in.
static ShownCell ShownCellOf(const FrameSettings& settings, uint8_t code, uint8_t attr)
{
    uint8_t blink = attr & AttrBlink;
    if (settings.Monochrome) {
        int foreground = attr & 7;
        int background = (attr >> 4) & 7;
        if (foreground == 0 && background == 0) return {BlankCode, uint8_t(0x07 | blink)};
        uint8_t look = 0x07;
        if (background == 7 && foreground == 0) look = 0x70;
        else if (foreground == 1 && background == 0) look = 0x01;
        attr = uint8_t(look | (attr & AttrIntense) | blink);
        if (!ShowsInk(code)) return {BlankCode, uint8_t(attr & ~AttrIntense)};
    } else if (!ShowsInk(code)) {
        return {BlankCode, uint8_t(attr & 0xF0)};
    }
    if (!settings.Utf8) code = uint8_t(GlyphAscii(code));
    return {code, attr};
}

static PenNeed NeedOf(const FrameSettings& settings, ShownCell cell)
{
    PenNeed need;
    if (cell.Attr & AttrBlink) need.Value |= PenBlink;
    if (settings.Monochrome) {
        need.Value |= PenDefaults;
        if ((cell.Attr & 0x77) == 0x70) need.Value |= PenReverse;
        if ((cell.Attr & 0x77) == 0x01) need.Value |= PenUnderline;
        if (cell.Attr & AttrIntense) need.Value |= PenBold;
    } else {
        int foreground = AnsiOfPcColour[cell.Attr & 7];
        if (cell.Attr & AttrIntense) {
            if (settings.ColourCount >= 16) foreground += 8;
            else need.Value |= PenBold;
        }
        need.Value |= foreground | AnsiOfPcColour[(cell.Attr >> 4) & 7] << PenBackgroundShift;
    }
    if (cell.Code == BlankCode) need.Mask &= ~(PenForegroundMask | PenBold);
    return need;
}

static bool PenMeets(int pen, PenNeed need)
{
    return pen != PenUnknown && (pen & need.Mask) == (need.Value & need.Mask);
}

static int DigitCount(int number)
{
    int digits = 1;
    while (number >= 10) {
        number /= 10;
        ++digits;
    }
    return digits;
}

static void AppendNumber(std::string& out, int number)
{
    char digits[12];
    int count = 0;
    do {
        digits[count++] = char('0' + number % 10);
        number /= 10;
    } while (number > 0);
    while (count > 0) out += digits[--count];
}

static void AppendParam(std::string& params, int number)
{
    if (!params.empty()) params += ';';
    AppendNumber(params, number);
}

// The SGR parameters that turn pen from into pen to; from unknown starts with
// a reset.
static std::string SgrParams(int from, int to)
{
    std::string params;
    if (from == PenUnknown) {
        params += '0';
        from = PenDefaults;
    }
    int foreground = to & PenForegroundMask;
    if (foreground != (from & PenForegroundMask)) {
        AppendParam(params, foreground == PenDefaultForeground ? 39
                            : foreground < 8                   ? 30 + foreground
                                                               : 90 + foreground - 8);
    }
    int background = (to & PenBackgroundMask) >> PenBackgroundShift;
    if (background != (from & PenBackgroundMask) >> PenBackgroundShift) {
        AppendParam(params, background == PenDefaultBackground ? 49 : 40 + background);
    }
    struct Flag {
        int Bit;
        int On;
        int Off;
    };
    static constexpr Flag Flags[] = {
        {PenBold, 1, 22}, {PenBlink, 5, 25}, {PenUnderline, 4, 24}, {PenReverse, 7, 27}};
    for (const Flag& flag : Flags) {
        if ((to & flag.Bit) != (from & flag.Bit)) AppendParam(params, (to & flag.Bit) ? flag.On : flag.Off);
    }
    return params;
}

// The pen that meets need most cheaply from current, with the parameters that
// set it (empty when current already does).
static int ChoosePen(int current, PenNeed need, std::string& params)
{
    params.clear();
    if (PenMeets(current, need)) return current;
    int wanted = need.Value & need.Mask;
    int afterReset = wanted | (PenDefaults & ~need.Mask);
    std::string reset = SgrParams(PenUnknown, afterReset);
    if (current != PenUnknown) {
        int kept = wanted | (current & ~need.Mask);
        params = SgrParams(current, kept);
        if (params.size() <= reset.size()) return kept;
    }
    params = std::move(reset);
    return afterReset;
}

static void AppendSgr(FrameWriter& writer, const std::string& params, int pen)
{
    if (params.empty()) return;
    writer.Out += "\x1b[";
    writer.Out += params;
    writer.Out += 'm';
    writer.Frame.Pen = pen;
}

static int GlyphLength(const FrameWriter& writer, uint8_t code)
{
    return writer.Settings.Utf8 ? int(GlyphUtf8(code).size()) : 1;
}

static void AppendGlyph(FrameWriter& writer, uint8_t code)
{
    if (writer.Settings.Utf8) writer.Out += GlyphUtf8(code);
    else writer.Out += char(code);
}

// Length of a control sequence with one parameter that may be left out when
// it is 1.
static int CsiCost(int number) { return number == 1 ? 3 : 3 + DigitCount(number); }

static void AppendCsi(std::string& out, int number, char final)
{
    out += "\x1b[";
    if (number != 1) AppendNumber(out, number);
    out += final;
}

enum VerticalMove { VerticalStay, VerticalLineFeeds, VerticalDown, VerticalUp, VerticalRow };
enum HorizontalMove {
    HorizontalStay,
    HorizontalColumn,
    HorizontalReturn,
    HorizontalForward,
    HorizontalBack,
    HorizontalBackspaces,
    HorizontalResend,
    HorizontalReturnResend,
};

struct MovePlan {
    int Cost = 0;
    bool Absolute = false;
    VerticalMove Vertical = VerticalStay;
    HorizontalMove Horizontal = HorizontalStay;
    bool ResendUnderNewPen = false;
};

// Bytes to re-send screen columns first..last - 1 of row, or -1 when one of
// them needs another pen or the stretch is too long to pay.
static int ResendCost(const FrameWriter& writer, int row, int first, int last, int pen)
{
    if (first < 1 || last - first > ResendLimitCells) return -1;
    int cost = 0;
    for (int column = first; column < last; ++column) {
        int index = (row - 1) * ScreenColumns + column - 1;
        if (!PenMeets(pen, writer.Needs[index])) return -1;
        cost += GlyphLength(writer, writer.Wanted[index].Code);
    }
    return cost;
}

// The cheapest way to screen cell (column, row), given the pen now and the
// pen the cell there will be written with.
static MovePlan PlanMove(const FrameWriter& writer, int column, int row, int pen, int newPen)
{
    const TerminalFrame& frame = writer.Frame;
    int targetColumn = writer.Settings.OriginColumn + column - 1;
    int targetRow = writer.Settings.OriginRow + row - 1;

    MovePlan best;
    best.Absolute = true;
    if (targetColumn == 1) best.Cost = CsiCost(targetRow);
    else best.Cost = 4 + (targetRow == 1 ? 0 : DigitCount(targetRow)) + DigitCount(targetColumn);

    int verticalCost = CsiCost(targetRow);
    VerticalMove vertical = VerticalRow;
    if (frame.CursorRow > 0) {
        int steps = targetRow - frame.CursorRow;
        if (steps == 0) {
            verticalCost = 0;
            vertical = VerticalStay;
        } else if (steps > 0 && std::min(steps, CsiCost(steps)) < verticalCost) {
            verticalCost = std::min(steps, CsiCost(steps));
            vertical = steps <= CsiCost(steps) ? VerticalLineFeeds : VerticalDown;
        } else if (steps < 0 && CsiCost(-steps) < verticalCost) {
            verticalCost = CsiCost(-steps);
            vertical = VerticalUp;
        }
    }

    int horizontalCost = CsiCost(targetColumn);
    HorizontalMove horizontal = HorizontalColumn;
    bool resendUnderNewPen = false;
    auto consider = [&](int cost, HorizontalMove move, bool underNewPen) {
        if (cost >= 0 && cost < horizontalCost) {
            horizontalCost = cost;
            horizontal = move;
            resendUnderNewPen = underNewPen;
        }
    };
    auto considerResend = [&](int first, int extra, HorizontalMove move) {
        int cost = ResendCost(writer, row, first, column, pen);
        if (cost >= 0) consider(cost + extra, move, false);
        else if (newPen != pen && (cost = ResendCost(writer, row, first, column, newPen)) >= 0)
            consider(cost + extra, move, true);
    };
    if (targetColumn == 1) consider(1, HorizontalReturn, false);
    if (writer.Settings.OriginColumn == 1 && column > 1) considerResend(1, 1, HorizontalReturnResend);
    if (frame.CursorColumn > 0) {
        int steps = targetColumn - frame.CursorColumn;
        if (steps == 0) {
            consider(0, HorizontalStay, false);
        } else if (steps > 0) {
            consider(CsiCost(steps), HorizontalForward, false);
            considerResend(frame.CursorColumn - writer.Settings.OriginColumn + 1, 0, HorizontalResend);
        } else {
            consider(CsiCost(-steps), HorizontalBack, false);
            consider(-steps, HorizontalBackspaces, false);
        }
    }

    if (verticalCost + horizontalCost < best.Cost) {
        best.Cost = verticalCost + horizontalCost;
        best.Absolute = false;
        best.Vertical = vertical;
        best.Horizontal = horizontal;
        best.ResendUnderNewPen = resendUnderNewPen;
    }
    return best;
}

static void Resend(FrameWriter& writer, int row, int first, int last)
{
    for (int column = first; column < last; ++column) {
        int index = (row - 1) * ScreenColumns + column - 1;
        AppendGlyph(writer, writer.Wanted[index].Code);
        writer.Frame.Cells[index * 2] = writer.Wanted[index].Code;
        writer.Frame.Cells[index * 2 + 1] = writer.Wanted[index].Attr;
    }
}

// Moves the cursor to screen cell (column, row) by plan; the new pen's SGR
// goes out before a re-send that needs it, and is then cleared.
static void MoveCursor(FrameWriter& writer, const MovePlan& plan, int column, int row,
                       std::string& sgrParams, int newPen)
{
    TerminalFrame& frame = writer.Frame;
    std::string& out = writer.Out;
    int targetColumn = writer.Settings.OriginColumn + column - 1;
    int targetRow = writer.Settings.OriginRow + row - 1;
    if (plan.Absolute) {
        out += "\x1b[";
        if (targetRow != 1) AppendNumber(out, targetRow);
        if (targetColumn != 1) {
            out += ';';
            AppendNumber(out, targetColumn);
        }
        out += 'H';
    } else {
        switch (plan.Vertical) {
        case VerticalStay: break;
        case VerticalLineFeeds: out.append(size_t(targetRow - frame.CursorRow), '\n'); break;
        case VerticalDown: AppendCsi(out, targetRow - frame.CursorRow, 'B'); break;
        case VerticalUp: AppendCsi(out, frame.CursorRow - targetRow, 'A'); break;
        case VerticalRow: AppendCsi(out, targetRow, 'd'); break;
        }
        if (plan.ResendUnderNewPen) {
            AppendSgr(writer, sgrParams, newPen);
            sgrParams.clear();
        }
        switch (plan.Horizontal) {
        case HorizontalStay: break;
        case HorizontalColumn: AppendCsi(out, targetColumn, 'G'); break;
        case HorizontalReturn: out += '\r'; break;
        case HorizontalForward: AppendCsi(out, targetColumn - frame.CursorColumn, 'C'); break;
        case HorizontalBack: AppendCsi(out, frame.CursorColumn - targetColumn, 'D'); break;
        case HorizontalBackspaces: out.append(size_t(frame.CursorColumn - targetColumn), '\b'); break;
        case HorizontalResend:
            Resend(writer, row, frame.CursorColumn - writer.Settings.OriginColumn + 1, column);
            break;
        case HorizontalReturnResend:
            out += '\r';
            Resend(writer, row, 1, column);
            break;
        }
    }
    frame.CursorColumn = targetColumn;
    frame.CursorRow = targetRow;
}

static bool CellShown(const FrameWriter& writer, int index)
{
    return writer.Frame.Cells[index * 2] == writer.Wanted[index].Code &&
           writer.Frame.Cells[index * 2 + 1] == writer.Wanted[index].Attr;
}

static bool CursorAt(const FrameWriter& writer, int column, int row)
{
    return writer.Frame.CursorColumn == writer.Settings.OriginColumn + column - 1 &&
           writer.Frame.CursorRow == writer.Settings.OriginRow + row - 1;
}

static void WriteCell(FrameWriter& writer, int index)
{
    TerminalFrame& frame = writer.Frame;
    int column = index % ScreenColumns + 1;
    int row = index / ScreenColumns + 1;
    std::string sgrParams;
    int newPen = ChoosePen(frame.Pen, writer.Needs[index], sgrParams);
    int targetColumn = writer.Settings.OriginColumn + column - 1;
    if (!CursorAt(writer, column, row)) {
        MovePlan plan = PlanMove(writer, column, row, frame.Pen, newPen);
        MoveCursor(writer, plan, column, row, sgrParams, newPen);
    }
    AppendSgr(writer, sgrParams, newPen);
    AppendGlyph(writer, writer.Wanted[index].Code);
    frame.Cells[index * 2] = writer.Wanted[index].Code;
    frame.Cells[index * 2 + 1] = writer.Wanted[index].Attr;
    // With autowrap off the cursor sticks at the last column, or sits in a
    // pending-wrap state some terminals move from differently: don't rely on it.
    frame.CursorColumn = column == ScreenColumns ? 0 : targetColumn + 1;
}

// Clears the terminal with the background most blanks want, so that those
// blanks need not be written.
static void ClearTerminal(FrameWriter& writer)
{
    TerminalFrame& frame = writer.Frame;
    PenNeed need{PenDefaults, PenEverything};
    ShownCell cleared{BlankCode, 0x07};
    if (!writer.Settings.Monochrome) {
        int counts[8] = {};
        for (int index = 0; index < ScreenCellCount; ++index) {
            ShownCell cell = writer.Wanted[index];
            if (cell.Code == BlankCode && !(cell.Attr & AttrBlink)) counts[cell.Attr >> 4]++;
        }
        int background = int(std::max_element(counts, counts + 8) - counts);
        need = NeedOf(writer.Settings, {BlankCode, uint8_t(background << 4)});
        // Code 0 never appears among shown cells, so every cell gets written.
        cleared = writer.Settings.BackgroundErase ? ShownCell{BlankCode, uint8_t(background << 4)}
                                                  : ShownCell{0, 0};
    }
    std::string params;
    int pen = ChoosePen(PenUnknown, need, params);
    AppendSgr(writer, params, pen);
    writer.Out += "\x1b[2J";
    for (int index = 0; index < ScreenCellCount; ++index) {
        frame.Cells[index * 2] = cleared.Code;
        frame.Cells[index * 2 + 1] = cleared.Attr;
    }
    frame.Valid = true;
}

static void PlaceCursor(FrameWriter& writer, int column, int row)
{
    if (CursorAt(writer, column, row)) return;
    std::string noParams;
    int pen = writer.Frame.Pen;
    MoveCursor(writer, PlanMove(writer, column, row, pen, pen), column, row, noParams, pen);
}

static void WriteInRowOrder(FrameWriter& writer, const std::vector<int>& changed)
{
    for (int index : changed) {
        if (!CellShown(writer, index)) WriteCell(writer, index);
    }
}

// Greedy: always the changed cell that is cheapest to reach from where the
// cursor and pen are now. Ties go to the earlier cell, so runs stay runs.
static void WriteNearestFirst(FrameWriter& writer, std::vector<int> changed)
{
    std::string params;
    while (!changed.empty()) {
        size_t bestAt = 0;
        int bestCost = 0;
        for (size_t at = 0; at < changed.size(); ++at) {
            int index = changed[at];
            int column = index % ScreenColumns + 1;
            int row = index / ScreenColumns + 1;
            int newPen = ChoosePen(writer.Frame.Pen, writer.Needs[index], params);
            int cost = params.empty() ? 0 : 3 + int(params.size());
            if (!CursorAt(writer, column, row)) cost += PlanMove(writer, column, row, writer.Frame.Pen, newPen).Cost;
            if (at == 0 || cost < bestCost) {
                bestAt = at;
                bestCost = cost;
            }
        }
        int index = changed[bestAt];
        changed.erase(changed.begin() + std::ptrdiff_t(bestAt));
        // A re-send on the way to an earlier pick may have written it already.
        if (!CellShown(writer, index)) WriteCell(writer, index);
    }
}

void RenderFrame(const FrameSettings& settings, TerminalFrame& frame, const uint8_t* cells,
                 int cursorColumn, int cursorRow, bool cursorVisible, std::string& out)
{
    std::vector<ShownCell> wanted(ScreenCellCount);
    std::vector<PenNeed> needs(ScreenCellCount);
    for (int index = 0; index < ScreenCellCount; ++index) {
        wanted[size_t(index)] = ShownCellOf(settings, cells[index * 2], cells[index * 2 + 1]);
        needs[size_t(index)] = NeedOf(settings, wanted[size_t(index)]);
    }
    FrameWriter writer{settings, frame, out, wanted.data(), needs.data()};
    if (!frame.Valid) {
        ClearTerminal(writer);
        // Whatever the terminal did with its cursor before is unknown too.
        frame.CursorShown = !cursorVisible;
    }
    if (!cursorVisible && frame.CursorShown) {
        out += "\x1b[?25l";
        frame.CursorShown = false;
    }
    std::vector<int> changed;
    for (int index = 0; index < ScreenCellCount; ++index) {
        if (!CellShown(writer, index)) changed.push_back(index);
    }
    int column = std::clamp(cursorColumn, 1, ScreenColumns);
    int row = std::clamp(cursorRow, 1, ScreenRows);

    TerminalFrame rowFrame = frame;
    std::string rowOut;
    FrameWriter rowWriter{settings, rowFrame, rowOut, wanted.data(), needs.data()};
    WriteInRowOrder(rowWriter, changed);
    if (cursorVisible) PlaceCursor(rowWriter, column, row);
    if (changed.size() > 1 && changed.size() <= NearestFirstLimitCells) {
        TerminalFrame nearFrame = frame;
        std::string nearOut;
        FrameWriter nearWriter{settings, nearFrame, nearOut, wanted.data(), needs.data()};
        WriteNearestFirst(nearWriter, changed);
        if (cursorVisible) PlaceCursor(nearWriter, column, row);
        if (nearOut.size() < rowOut.size()) {
            rowFrame = nearFrame;
            rowOut.swap(nearOut);
        }
    }
    frame = rowFrame;
    out += rowOut;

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
