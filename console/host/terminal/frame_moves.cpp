#include <algorithm>
#include <cstdlib>

#include "console/host/terminal/frame_writer_internal.h"

enum VerticalMove { VerticalStay, VerticalLineFeeds, VerticalReverseIndex, VerticalDown, VerticalUp, VerticalRow };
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

static int DigitCount(int number)
{
    if (number < 1000) return 1 + (number >= 10) + (number >= 100);
    int digits = 3;
    for (number /= 1000; number > 0; number /= 10) ++digits;
    return digits;
}

// Writes number's digits at bytes (room for ten); returns how many.
static size_t PutNumber(char* bytes, int number)
{
    char digits[10];
    size_t count = 0;
    do {
        digits[count++] = char('0' + number % 10);
        number /= 10;
    } while (number > 0);
    for (size_t at = 0; at < count; ++at) bytes[at] = digits[count - 1 - at];
    return count;
}

// Length of a control sequence with one parameter that may be left out when
// it is 1.
static int CsiCost(int number) { return number == 1 ? 3 : 3 + DigitCount(number); }

static void AppendCsi(std::string& out, int number, char final)
{
    char bytes[2 + 10 + 1] = {'\x1b', '['};
    size_t length = 2;
    if (number != 1) length += PutNumber(bytes + length, number);
    bytes[length++] = final;
    out.append(bytes, length);
}

// Bytes to re-send screen columns first..last - 1 of row, or -1 when one of
// them needs another pen.
static int ResendCost(const FrameCells& frame, int row, int first, int last, int pen)
{
    if (first < 1 || pen == PenUnknown) return -1;
    int cost = 0;
    for (int column = first; column < last; ++column) {
        ShownCell cell = WantedCell(frame, (row - 1) * ScreenColumns + column - 1);
        if (!PenMeets(pen, NeedOf(frame.Looks, cell))) return -1;
        cost += frame.Looks.GlyphLength[cell.Code];
    }
    return cost;
}

MoveTarget TargetOf(const FrameSettings& settings, int column, int row)
{
    MoveTarget target;
    target.Column = column;
    target.Row = row;
    target.TerminalColumn = settings.OriginColumn + column - 1;
    target.TerminalRow = settings.OriginRow + row - 1;
    if (target.TerminalColumn == 1) target.AbsoluteCost = CsiCost(target.TerminalRow);
    else
        target.AbsoluteCost =
            4 + (target.TerminalRow == 1 ? 0 : DigitCount(target.TerminalRow)) + DigitCount(target.TerminalColumn);
    target.RowCost = CsiCost(target.TerminalRow);
    target.ColumnCost = CsiCost(target.TerminalColumn);
    return target;
}

// A way of moving, and its bytes.
template <typename Move>
struct Way {
    int Cost;
    Move How;
    bool UnderNewPen = false;  // a re-send that needs the new pen first

    // Chosen without a branch where the compiler can: which way is cheaper
    // is new every time, so a branch on it is often mispredicted.
    void KeepCheaper(int cost, Move how, bool underNewPen = false)
    {
        const bool cheaper = cost < Cost;
        Cost = cheaper ? cost : Cost;
        How = cheaper ? how : How;
        UnderNewPen = cheaper ? underNewPen : UnderNewPen;
    }
};

// The cheapest way to the target's row. Reverse index and line feed only
// ever move towards a row on the screen, so they never scroll.
static Way<VerticalMove> VerticalWay(const WriterCursor& cursor, const MoveTarget& target)
{
    Way<VerticalMove> way{target.RowCost, VerticalRow};
    if (cursor.Row <= 0) return way;
    const int steps = target.TerminalRow - cursor.Row;
    const bool down = steps > 0;
    const int distance = std::abs(steps);
    // Staying costs nothing, and so beats the control sequence for no steps.
    const VerticalMove byControls = down ? VerticalLineFeeds : steps < 0 ? VerticalReverseIndex : VerticalStay;
    way.KeepCheaper(down ? distance : 2 * distance, byControls);
    way.KeepCheaper(CsiCost(distance), down ? VerticalDown : VerticalUp);
    return way;
}

// Re-sending the cells on the way, columns first up to the target, with the
// pen now or else the new one; extra bytes go before them.
static void ConsiderResend(const FrameCells& frame, const WriterCursor& cursor, const MoveTarget& target, int newPen,
                           int first, int extra, HorizontalMove how, Way<HorizontalMove>& way)
{
    int cost = ResendCost(frame, target.Row, first, target.Column, cursor.Pen);
    if (cost >= 0) way.KeepCheaper(cost + extra, how);
    else if (newPen != cursor.Pen && (cost = ResendCost(frame, target.Row, first, target.Column, newPen)) >= 0)
        way.KeepCheaper(cost + extra, how, true);
}

// The cheapest way to the target's column, when anything dearer than most
// bytes is of no use. Every re-sent cell costs at least a byte, so a re-send
// is only looked at when that many could be cheaper.
static Way<HorizontalMove> HorizontalWay(const FrameCells& frame, const WriterCursor& cursor, const MoveTarget& target,
                                         int newPen, int most)
{
    Way<HorizontalMove> way{target.ColumnCost, HorizontalColumn};
    const int column = target.Column;
    if (target.TerminalColumn == 1) way.KeepCheaper(1, HorizontalReturn);
    int steps = cursor.Column > 0 ? target.TerminalColumn - cursor.Column : 0;
    if (cursor.Column > 0) {
        const int distance = std::abs(steps);
        way.KeepCheaper(steps == 0 ? 0 : CsiCost(distance),
                        steps == 0 ? HorizontalStay : steps > 0 ? HorizontalForward : HorizontalBack);
        if (steps < 0) way.KeepCheaper(distance, HorizontalBackspaces);
    }
    const int first = cursor.Column - frame.Settings.OriginColumn + 1;
    if (steps > 0 && column - first < std::min(way.Cost, most))
        ConsiderResend(frame, cursor, target, newPen, first, 0, HorizontalResend, way);
    if (frame.Settings.OriginColumn == 1 && column > 1 && column < std::min(way.Cost, most))
        ConsiderResend(frame, cursor, target, newPen, 1, 1, HorizontalReturnResend, way);
    return way;
}

// The cheapest way to target, given the pen now and the pen the cell there
// will be written with: a full position, or a row and a column. The order
// search asks this for every pair of runs, so a way that cannot beat the
// full position is not worked out.
static MovePlan PlanMove(const FrameCells& frame, const WriterCursor& cursor, const MoveTarget& target, int newPen)
{
    MovePlan best;
    best.Absolute = true;
    best.Cost = target.AbsoluteCost;
    const Way<VerticalMove> vertical = VerticalWay(cursor, target);
    if (vertical.Cost >= best.Cost) return best;
    const Way<HorizontalMove> horizontal = HorizontalWay(frame, cursor, target, newPen, best.Cost - vertical.Cost);
    if (vertical.Cost + horizontal.Cost < best.Cost) {
        best.Cost = vertical.Cost + horizontal.Cost;
        best.Absolute = false;
        best.Vertical = vertical.How;
        best.Horizontal = horizontal.How;
        best.ResendUnderNewPen = horizontal.UnderNewPen;
    }
    return best;
}

// What PlanMove would find, without the way.
int MoveCost(const FrameCells& frame, const WriterCursor& cursor, const MoveTarget& target, int newPen)
{
    const int vertical = VerticalWay(cursor, target).Cost;
    if (vertical >= target.AbsoluteCost) return target.AbsoluteCost;
    const int most = target.AbsoluteCost - vertical;
    return vertical + std::min(most, HorizontalWay(frame, cursor, target, newPen, most).Cost);
}

static void Resend(const FrameCells& frame, FramePass& pass, int row, int first, int last)
{
    for (int column = first; column < last; ++column) {
        int index = (row - 1) * ScreenColumns + column - 1;
        AppendGlyph(frame.Looks, pass.Out, WantedCell(frame, index).Code);
        pass.Pending.reset(size_t(index));
    }
}

static void SetPen(FramePass& pass, const PenChoice& choice)
{
    AppendPenChange(pass.Out, pass.Cursor.Pen, choice);
    pass.Cursor.Pen = choice.Pen;
}

// Moves the cursor to screen cell (column, row) by plan; the new pen goes out
// before a re-send that needs it.
static void AppendMove(const FrameCells& frame, FramePass& pass, const MovePlan& plan, const MoveTarget& target,
                       const PenChoice& choice)
{
    WriterCursor& cursor = pass.Cursor;
    std::string& out = pass.Out;
    const int column = target.Column;
    const int row = target.Row;
    const int targetColumn = target.TerminalColumn;
    const int targetRow = target.TerminalRow;
    if (plan.Absolute) {
        char bytes[2 + 10 + 1 + 10 + 1] = {'\x1b', '['};
        size_t length = 2;
        if (targetRow != 1) length += PutNumber(bytes + length, targetRow);
        if (targetColumn != 1) {
            bytes[length++] = ';';
            length += PutNumber(bytes + length, targetColumn);
        }
        bytes[length++] = 'H';
        out.append(bytes, length);
    } else {
        switch (plan.Vertical) {
        case VerticalStay: break;
        case VerticalLineFeeds: out.append(size_t(targetRow - cursor.Row), '\n'); break;
        case VerticalReverseIndex:
            for (int step = targetRow; step < cursor.Row; ++step) out += "\x1bM";
            break;
        case VerticalDown: AppendCsi(out, targetRow - cursor.Row, 'B'); break;
        case VerticalUp: AppendCsi(out, cursor.Row - targetRow, 'A'); break;
        case VerticalRow: AppendCsi(out, targetRow, 'd'); break;
        }
        if (plan.ResendUnderNewPen) SetPen(pass, choice);
        switch (plan.Horizontal) {
        case HorizontalStay: break;
        case HorizontalColumn: AppendCsi(out, targetColumn, 'G'); break;
        case HorizontalReturn: out += '\r'; break;
        case HorizontalForward: AppendCsi(out, targetColumn - cursor.Column, 'C'); break;
        case HorizontalBack: AppendCsi(out, cursor.Column - targetColumn, 'D'); break;
        case HorizontalBackspaces: out.append(size_t(cursor.Column - targetColumn), '\b'); break;
        case HorizontalResend:
            Resend(frame, pass, row, cursor.Column - frame.Settings.OriginColumn + 1, column);
            break;
        case HorizontalReturnResend:
            out += '\r';
            Resend(frame, pass, row, 1, column);
            break;
        }
    }
    cursor.Column = targetColumn;
    cursor.Row = targetRow;
}

static bool CursorAt(const FrameCells& frame, const WriterCursor& cursor, int column, int row)
{
    return cursor.Column == frame.Settings.OriginColumn + column - 1 &&
           cursor.Row == frame.Settings.OriginRow + row - 1;
}

void WriteCell(const FrameCells& frame, FramePass& pass, int index)
{
    int column = index % ScreenColumns + 1;
    int row = index / ScreenColumns + 1;
    ShownCell wanted = WantedCell(frame, index);
    PenChoice choice = ChoosePen(pass.Cursor.Pen, NeedOf(frame.Looks, wanted));
    if (!CursorAt(frame, pass.Cursor, column, row)) {
        const MoveTarget target = TargetOf(frame.Settings, column, row);
        AppendMove(frame, pass, PlanMove(frame, pass.Cursor, target, choice.Pen), target, choice);
    }
    if (pass.Cursor.Pen != choice.Pen) SetPen(pass, choice);
    AppendGlyph(frame.Looks, pass.Out, wanted.Code);
    pass.Pending.reset(size_t(index));
    // With autowrap off the cursor sticks at the last column, or sits in a
    // pending-wrap state some terminals move from differently: don't rely on it.
    pass.Cursor.Column = column == ScreenColumns ? 0 : frame.Settings.OriginColumn + column;
}

void PlaceCursor(const FrameCells& frame, FramePass& pass, int column, int row)
{
    if (CursorAt(frame, pass.Cursor, column, row)) return;
    PenChoice none{pass.Cursor.Pen, 0, false};
    const MoveTarget target = TargetOf(frame.Settings, column, row);
    AppendMove(frame, pass, PlanMove(frame, pass.Cursor, target, pass.Cursor.Pen), target, none);
}
