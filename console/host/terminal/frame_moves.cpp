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
    if (number < 10) return 1;
    if (number < 100) return 2;
    int digits = 3;
    for (number /= 1000; number > 0; number /= 10) ++digits;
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

// Length of a control sequence with one parameter that may be left out when
// it is 1.
static int CsiCost(int number) { return number == 1 ? 3 : 3 + DigitCount(number); }

static void AppendCsi(std::string& out, int number, char final)
{
    out += "\x1b[";
    if (number != 1) AppendNumber(out, number);
    out += final;
}

// Bytes to re-send screen columns first..last - 1 of row, or -1 when one of
// them needs another pen.
static int ResendCost(const FrameCells& frame, int row, int first, int last, int pen)
{
    if (first < 1 || pen == PenUnknown) return -1;
    int cost = 0;
    for (int column = first; column < last; ++column) {
        ShownCell cell = WantedCell(frame, (row - 1) * ScreenColumns + column - 1);
        if (!PenMeets(pen, NeedOf(frame.Settings, cell))) return -1;
        cost += GlyphLength(frame.Settings, cell.Code);
    }
    return cost;
}

// The cheapest way to screen cell (column, row), given the pen now and the
// pen the cell there will be written with. Reverse index and line feed only
// ever move towards a row on the screen, so they never scroll.
static MovePlan PlanMove(const FrameCells& frame, const WriterCursor& cursor, int column, int row, int newPen)
{
    const FrameSettings& settings = frame.Settings;
    int targetColumn = settings.OriginColumn + column - 1;
    int targetRow = settings.OriginRow + row - 1;
    int pen = cursor.Pen;

    MovePlan best;
    best.Absolute = true;
    if (targetColumn == 1) best.Cost = CsiCost(targetRow);
    else best.Cost = 4 + (targetRow == 1 ? 0 : DigitCount(targetRow)) + DigitCount(targetColumn);

    int verticalCost = CsiCost(targetRow);
    VerticalMove vertical = VerticalRow;
    auto considerVertical = [&](int cost, VerticalMove move) {
        if (cost < verticalCost) {
            verticalCost = cost;
            vertical = move;
        }
    };
    if (cursor.Row > 0) {
        int steps = targetRow - cursor.Row;
        if (steps == 0) {
            considerVertical(0, VerticalStay);
        } else if (steps > 0) {
            considerVertical(steps, VerticalLineFeeds);
            considerVertical(CsiCost(steps), VerticalDown);
        } else {
            considerVertical(-2 * steps, VerticalReverseIndex);
            considerVertical(CsiCost(-steps), VerticalUp);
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
    // Every re-sent cell costs at least a byte.
    auto considerResend = [&](int first, int extra, HorizontalMove move) {
        if (column - first + extra >= horizontalCost) return;
        int cost = ResendCost(frame, row, first, column, pen);
        if (cost >= 0) consider(cost + extra, move, false);
        else if (newPen != pen && (cost = ResendCost(frame, row, first, column, newPen)) >= 0)
            consider(cost + extra, move, true);
    };
    if (targetColumn == 1) consider(1, HorizontalReturn, false);
    int steps = cursor.Column > 0 ? targetColumn - cursor.Column : 0;
    if (cursor.Column > 0) {
        if (steps == 0) {
            consider(0, HorizontalStay, false);
        } else if (steps > 0) {
            consider(CsiCost(steps), HorizontalForward, false);
        } else {
            consider(CsiCost(-steps), HorizontalBack, false);
            consider(-steps, HorizontalBackspaces, false);
        }
    }
    if (steps > 0) considerResend(cursor.Column - settings.OriginColumn + 1, 0, HorizontalResend);
    if (settings.OriginColumn == 1 && column > 1) considerResend(1, 1, HorizontalReturnResend);

    if (verticalCost + horizontalCost < best.Cost) {
        best.Cost = verticalCost + horizontalCost;
        best.Absolute = false;
        best.Vertical = vertical;
        best.Horizontal = horizontal;
        best.ResendUnderNewPen = resendUnderNewPen;
    }
    return best;
}

int MoveCost(const FrameCells& frame, const WriterCursor& cursor, int column, int row, int newPen)
{
    return PlanMove(frame, cursor, column, row, newPen).Cost;
}

static void Resend(const FrameCells& frame, FramePass& pass, int row, int first, int last)
{
    for (int column = first; column < last; ++column) {
        int index = (row - 1) * ScreenColumns + column - 1;
        AppendGlyph(frame.Settings, pass.Out, WantedCell(frame, index).Code);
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
static void AppendMove(const FrameCells& frame, FramePass& pass, const MovePlan& plan, int column, int row,
                       const PenChoice& choice)
{
    WriterCursor& cursor = pass.Cursor;
    std::string& out = pass.Out;
    int targetColumn = frame.Settings.OriginColumn + column - 1;
    int targetRow = frame.Settings.OriginRow + row - 1;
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
    PenChoice choice = ChoosePen(pass.Cursor.Pen, NeedOf(frame.Settings, wanted));
    if (!CursorAt(frame, pass.Cursor, column, row))
        AppendMove(frame, pass, PlanMove(frame, pass.Cursor, column, row, choice.Pen), column, row, choice);
    if (pass.Cursor.Pen != choice.Pen) SetPen(pass, choice);
    AppendGlyph(frame.Settings, pass.Out, wanted.Code);
    pass.Pending.reset(size_t(index));
    // With autowrap off the cursor sticks at the last column, or sits in a
    // pending-wrap state some terminals move from differently: don't rely on it.
    pass.Cursor.Column = column == ScreenColumns ? 0 : frame.Settings.OriginColumn + column;
}

void PlaceCursor(const FrameCells& frame, FramePass& pass, int column, int row)
{
    if (CursorAt(frame, pass.Cursor, column, row)) return;
    PenChoice none{pass.Cursor.Pen, 0, false};
    AppendMove(frame, pass, PlanMove(frame, pass.Cursor, column, row, pass.Cursor.Pen), column, row, none);
}
