#include <algorithm>
#include <bit>
#include <cstdint>

#include "console/host/terminal/frame_writer_internal.h"

// Pens the estimate tells apart; beyond this a pen change is taken to leave
// the pen as it was, which only makes the estimate rougher.
constexpr int OrderPenLimit = 24;
// Rounds of improvement; each one that finds nothing better ends the search.
constexpr int OrderRoundLimit = 8;
// The longest stretch of runs the search moves elsewhere in one piece.
constexpr int OrderLongestSegment = 3;
// A change the guess at its joins finds up to this many bytes dearer is
// still costed in full: the guess misses a pen change carried on past a
// blank to the next cell with ink. Costing up to 4 bytes dearer saves a
// round under half a percent of its bytes for a tenth more of the writer's
// work, most of which is this search.
constexpr int OrderGuessSlack = 1;

// A stretch of changed cells side by side on one row. Written left to right
// it needs no move inside, so the search takes it as one piece.
struct OrderRun {
    int First = 0;   // position in the changed list
    int Length = 0;
};

// The byte estimate for visiting the runs in any order: the move from where
// one run leaves the cursor to the start of the next, and the SGR bytes from
// the pen before a run to the pen after it. Glyph bytes are the same in every
// order and left out. Run Count stands for the end, where a shown cursor is
// put; place 0 is the start, place k + 1 is just after run k.
// Only what the runs of a frame use is filled in: a frame fills a few
// hundred of the model's bytes.
struct OrderModel {
    int Count = 0;
    OrderRun Runs[ShortOrderLimitRuns];
    int16_t Move[ShortOrderLimitRuns + 1][ShortOrderLimitRuns + 1];
    int PenCount = 0;
    int Pens[OrderPenLimit];
    int8_t NextPen[OrderPenLimit][ShortOrderLimitRuns + 1];
    int16_t Sgr[OrderPenLimit][ShortOrderLimitRuns + 1];
};

static int ColumnOf(int index) { return index % ScreenColumns + 1; }
static int RowOf(int index) { return index / ScreenColumns + 1; }

static WriterCursor CursorAfter(const FrameSettings& settings, int index)
{
    int column = ColumnOf(index);
    return {column == ScreenColumns ? 0 : settings.OriginColumn + column, settings.OriginRow + RowOf(index) - 1,
            PenUnknown};
}

static int FindPen(OrderModel& model, int pen)
{
    for (int at = 0; at < model.PenCount; ++at) {
        if (model.Pens[at] == pen) return at;
    }
    if (model.PenCount == OrderPenLimit) return -1;
    model.Pens[model.PenCount] = pen;
    return model.PenCount++;
}

// Splits the changed cells into runs; false when there are too many.
static bool FindRuns(const CellIndex* changed, int count, OrderModel& model)
{
    model.Count = 0;
    for (int at = 0; at < count; ++at) {
        bool continues = at > 0 && changed[at] == changed[at - 1] + 1 && ColumnOf(changed[at]) > 1;
        if (continues) {
            model.Runs[model.Count - 1].Length++;
            continue;
        }
        if (model.Count == ShortOrderLimitRuns) return false;
        model.Runs[model.Count++] = {at, 1};
    }
    return true;
}

static void BuildModel(const FrameCells& frame, const WriterCursor& start, const CellIndex* changed, int cursorColumn,
                       int cursorRow, OrderModel& model)
{
    int count = model.Count;
    int firstPens[ShortOrderLimitRuns];
    for (int run = 0; run < count; ++run) {
        PenNeed need = WantedNeed(frame, changed[model.Runs[run].First]);
        firstPens[run] = ChoosePen(PenUnknown, need).Pen;
    }
    MoveTarget targets[ShortOrderLimitRuns];
    for (int run = 0; run < count; ++run) {
        int index = changed[model.Runs[run].First];
        targets[run] = TargetOf(frame.Settings, ColumnOf(index), RowOf(index));
    }
    const MoveTarget end = TargetOf(frame.Settings, cursorColumn, cursorRow);
    for (int from = 0; from <= count; ++from) {
        const OrderRun& left = model.Runs[from == 0 ? 0 : from - 1];
        WriterCursor cursor = from == 0 ? start : CursorAfter(frame.Settings, changed[left.First + left.Length - 1]);
        for (int to = 0; to < count; ++to) {
            // Which pen re-sent cells on the way are drawn with is a guess:
            // the one the run's first cell needs.
            if (from != 0) cursor.Pen = firstPens[to];
            // No run follows itself.
            if (to != from - 1) model.Move[from][to] = int16_t(MoveCost(frame, cursor, targets[to], firstPens[to]));
        }
        model.Move[from][count] = int16_t(cursorColumn == 0 ? 0 : MoveCost(frame, cursor, end, cursor.Pen));
    }
    model.PenCount = 0;
    FindPen(model, start.Pen);
    for (int pen = 0; pen < model.PenCount; ++pen) {
        for (int run = 0; run < count; ++run) {
            int now = model.Pens[pen];
            int cost = 0;
            for (int at = 0; at < model.Runs[run].Length; ++at) {
                int index = changed[model.Runs[run].First + at];
                PenChoice choice = ChoosePen(now, WantedNeed(frame, index));
                cost += choice.Cost;
                now = choice.Pen;
            }
            int next = FindPen(model, now);
            model.NextPen[pen][run] = int8_t(next < 0 ? pen : next);
            model.Sgr[pen][run] = int16_t(std::min(cost, int(INT16_MAX)));
        }
        model.NextPen[pen][count] = int8_t(pen);
        model.Sgr[pen][count] = 0;
    }
}

// Nearest first by the estimate, ties to the earlier run.
static void GreedyOrder(const OrderModel& model, int* order)
{
    // The runs not taken yet, as bits, visited from the lowest up.
    static_assert(ShortOrderLimitRuns <= 32);
    uint32_t left = uint32_t((uint64_t(1) << model.Count) - 1);
    int place = 0;
    int pen = 0;
    for (int at = 0; at < model.Count; ++at) {
        int best = std::countr_zero(left);
        int bestCost = model.Move[place][best] + model.Sgr[pen][best];
        for (uint32_t others = left & (left - 1); others != 0; others &= others - 1) {
            const int run = std::countr_zero(others);
            const int cost = model.Move[place][run] + model.Sgr[pen][run];
            best = cost < bestCost ? run : best;
            bestCost = std::min(cost, bestCost);
        }
        left &= ~(uint32_t(1) << best);
        order[at] = best;
        pen = model.NextPen[pen][best];
        place = best + 1;
    }
    order[model.Count] = model.Count;
}

// An order being improved, ending in the end run, with the move into each
// position and the estimate and pen before each, so that a change is costed
// from where it starts and only as far as it makes a difference.
struct OrderSearch {
    const OrderModel& Model;
    int Order[ShortOrderLimitRuns + 1] = {};
    int Step[ShortOrderLimitRuns + 1] = {};
    int PrefixCost[ShortOrderLimitRuns + 2] = {};
    int8_t PrefixPen[ShortOrderLimitRuns + 1] = {};
    int Cost = 0;
};

static int PlaceBefore(const OrderSearch& search, int at) { return at == 0 ? 0 : search.Order[at - 1] + 1; }

static void Settle(OrderSearch& search)
{
    const OrderModel& model = search.Model;
    int cost = 0;
    int pen = 0;
    for (int at = 0; at <= model.Count; ++at) {
        int run = search.Order[at];
        search.Step[at] = model.Move[PlaceBefore(search, at)][run];
        search.PrefixPen[at] = int8_t(pen);
        cost += search.Step[at] + model.Sgr[pen][run];
        pen = model.NextPen[pen][run];
        search.PrefixCost[at + 1] = cost;
    }
    search.Cost = cost;
}

// Runs side by side in an order.
struct OrderSlice {
    const int* Runs;
    int Length;
};

// Takes the runs of slices one and two in place of positions first up to
// resume when that is cheaper. Past resume the order is as before, so once
// the pen is as it was there the rest costs what it did.
static bool TryChange(OrderSearch& search, int first, int resume, OrderSlice one, OrderSlice two)
{
    const OrderModel& model = search.Model;
    int cost = search.PrefixCost[first];
    int pen = search.PrefixPen[first];
    int place = PlaceBefore(search, first);
    // One loop over both slices: a loop's end is a branch mispredicted
    // once each time it comes.
    for (int at = 0; at < resume - first; ++at) {
        const int run = at < one.Length ? one.Runs[at] : two.Runs[at - one.Length];
        cost += model.Move[place][run] + model.Sgr[pen][run];
        if (cost >= search.Cost) return false;
        pen = model.NextPen[pen][run];
        place = run + 1;
    }
    int run = search.Order[resume];
    cost += model.Move[place][run] + model.Sgr[pen][run];
    pen = model.NextPen[pen][run];
    for (int at = resume + 1; at <= model.Count && cost < search.Cost; ++at) {
        if (pen == search.PrefixPen[at]) {
            cost += search.Cost - search.PrefixCost[at];
            break;
        }
        run = search.Order[at];
        cost += search.Step[at] + model.Sgr[pen][run];
        pen = model.NextPen[pen][run];
    }
    if (cost >= search.Cost) return false;
    // The slices are parts of the order itself.
    int changed[ShortOrderLimitRuns];
    std::copy(one.Runs, one.Runs + one.Length, changed);
    std::copy(two.Runs, two.Runs + two.Length, changed + one.Length);
    std::copy(changed, changed + (resume - first), search.Order + first);
    Settle(search);
    return true;
}

// The cost of a change of order is guessed from the joins it changes: the
// moves there exactly, the pens as they were before the change.
struct OrderJoins {
    int Place[ShortOrderLimitRuns + 1] = {};
    int InCost[ShortOrderLimitRuns + 1] = {};
    const int16_t* SgrBefore[ShortOrderLimitRuns + 1] = {};
};

static void FindJoins(const OrderSearch& search, OrderJoins& joins)
{
    const OrderModel& model = search.Model;
    for (int at = 0; at <= model.Count; ++at) {
        joins.Place[at] = PlaceBefore(search, at);
        joins.SgrBefore[at] = model.Sgr[search.PrefixPen[at]];
        joins.InCost[at] = search.Step[at] + joins.SgrBefore[at][search.Order[at]];
    }
}

// Moves the segment of length runs at first to the gap before another
// position (or-opt) when that is cheaper; on success the order changed from
// position changedFirst up to changedEnd.
static bool MoveSegment(OrderSearch& search, OrderJoins& joins, int first, int length, int& changedFirst,
                        int& changedEnd)
{
    const OrderModel& model = search.Model;
    const int* order = search.Order;
    int count = model.Count;
    int last = first + length - 1;
    int head = order[first];
    int after = order[last + 1];
    int closed = model.Move[joins.Place[first]][after] + joins.SgrBefore[first][after] - joins.InCost[first] -
                 joins.InCost[last + 1];
    const int16_t* fromTail = model.Move[order[last] + 1];
    const int16_t* sgrAfterTail = joins.SgrBefore[last + 1];
    auto guessed = [&](int gap) {
        int next = order[gap];
        int change = closed + model.Move[joins.Place[gap]][head] + joins.SgrBefore[gap][head] + fromTail[next] +
                     sgrAfterTail[next] - joins.InCost[gap];
        return change <= OrderGuessSlack;
    };
    // Earlier: the segment, then the runs from the gap up to it.
    for (int gap = 0; gap < first; ++gap) {
        if (!guessed(gap) || !TryChange(search, gap, last + 1, {order + first, length}, {order + gap, first - gap}))
            continue;
        changedFirst = gap;
        changedEnd = last + 1;
        FindJoins(search, joins);
        return true;
    }
    // Later: the runs after the segment up to the gap, then the segment.
    for (int gap = last + 2; gap <= count; ++gap) {
        if (!guessed(gap) ||
            !TryChange(search, first, gap, {order + last + 1, gap - last - 1}, {order + first, length}))
            continue;
        changedFirst = first;
        changedEnd = gap;
        FindJoins(search, joins);
        return true;
    }
    return false;
}

// Local search from the greedy order: moving a segment of up to
// OrderLongestSegment runs elsewhere, taking every improvement found. A run
// whose segments find nothing is not tried again until the order around it
// changes.
static void ImproveOrder(OrderSearch& search)
{
    int count = search.Model.Count;
    Settle(search);
    OrderJoins joins;
    FindJoins(search, joins);
    bool settled[ShortOrderLimitRuns] = {};
    for (int round = 0; round < OrderRoundLimit; ++round) {
        bool improved = false;
        for (int first = 0; first < count; ++first) {
            if (settled[search.Order[first]]) continue;
            int changedFirst = 0;
            int changedEnd = 0;
            bool taken = false;
            for (int length = 1; length <= OrderLongestSegment && first + length <= count && !taken; ++length)
                taken = MoveSegment(search, joins, first, length, changedFirst, changedEnd);
            if (!taken) {
                settled[search.Order[first]] = true;
                continue;
            }
            improved = true;
            for (int at = std::max(changedFirst - 1, 0); at <= std::min(changedEnd, count - 1); ++at)
                settled[search.Order[at]] = false;
        }
        if (!improved) break;
    }
}

bool PlanShortOrder(const FrameCells& frame, const WriterCursor& start, const CellIndex* changed, int count,
                    int cursorColumn, int cursorRow, CellIndex* order)
{
    OrderModel model;
    if (count > ShortOrderLimitCells || !FindRuns(changed, count, model)) return false;
    BuildModel(frame, start, changed, cursorColumn, cursorRow, model);
    OrderSearch search{model};
    GreedyOrder(model, search.Order);
    ImproveOrder(search);
    int written = 0;
    for (int at = 0; at < model.Count; ++at) {
        const OrderRun& run = model.Runs[search.Order[at]];
        for (int cell = 0; cell < run.Length; ++cell) order[written++] = changed[run.First + cell];
    }
    return true;
}
