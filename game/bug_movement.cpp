/*
 * Moves one bug per call, using the screen's own cells as the map of what is in the way. StepBug
 * settles the direction in stages (random change, bounce, food pull, obstacle search), where a
 * later stage can override an earlier one; then it leaves a wall or a newborn behind, moves and
 * draws. The direction stays in BugDX and BugDY from one turn to the next.
 */
#include "game/bug_movement.h"

#include "game/game_state.h"

int sign(int value) { return (value > 0) - (value < 0); }

// A change of one step sign: dx or dy becomes -1, 0 or +1, and near an edge
// the bug is sometimes nudged away from it.
static void RandomStepChange(int16_t& step, int position, int nearLow, int nearHigh)
{
    if (RandomBelow(100) >= 10) return;
    step = int16_t(RandomBelow(3) - 1);
    // Reached in 10 turns of 100; 34 of those 100 rolls then go on to the edge test, so a bug near
    // an edge is turned away in about 3.4% of its turns.
    if (RandomBelow(100) <= 65) return;
    if (position < nearLow) {
        step = 1;
    } else if (position > nearHigh) {
        step = -1;
    }
}

static void Bounce(int16_t& step, int position, int low, int high, uint16_t bound, uint16_t keepBelow)
{
    // Column 3 with step -1 would reach 2, below low, so the step becomes +1; in 24 of 40 such
    // cases it is then set to 0 and the bug rests at the edge.
    if ((position + step < low && step == -1) || (position + step > high && step == 1)) {
        step = int16_t(-step);
        if (RandomBelow(bound) < keepBelow) step = 0;
    }
}

static void Multiply(int x, int y)
{
    GameStateRecord& game = GameState;
    game.BugCount++;
    const int n = game.BugCount;
    game.BugX[n] = int16_t(x);
    game.BugY[n] = int16_t(y);
    CellChar(x, y) = game.BugGlyph[n];
    CellAttr(x, y) = game.BugColour[n];
    game.BreedTicks = 1;
    game.BreedPeriod = int16_t(RandomBelow(250) + 700);
    // The newborn's slot is still BugNormal from SetUpRound, so at least one live bug exists and
    // this draw comes to an end.
    do {
        game.BreedBug = uint8_t(RandomBelow(uint16_t(game.BugCount)) + 1);
    } while (game.BugState[game.BreedBug] == BugKilled);
}

void StepBug(int i)
{
    GameStateRecord& game = GameState;
    // These refer to the slot's own array elements, so a direction stored by FindFreeDirection is
    // the one the move below adds.
    int16_t& dx = game.BugDX[i];
    int16_t& dy = game.BugDY[i];
    const bool killed = game.BugState[i] == BugKilled;

    RandomStepChange(dx, game.BugX[i], 5, 76);
    RandomStepChange(dy, game.BugY[i], 5, 21);
    if (game.BugState[i] == BugResistant) {
        do {
            dx = int16_t(RandomBelow(3) - 1);
            dy = int16_t(RandomBelow(3) - 1);
        } while (dx == 0 && dy == 0);
    }
    Bounce(dx, game.BugX[i], 3, 78, 40, 24);
    Bounce(dy, game.BugY[i], 3, 23, 20, 13);

    const int x = game.BugX[i];
    const int y = game.BugY[i];
    // Must come before the target is read: a bug standing still would otherwise take its own glyph
    // for an obstacle. A killed bug draws nothing, so whatever is in its cell is not its to erase.
    if (!killed) CellChar(x, y) = CellBlank;

    if (game.FoodOn && RandomBelow(20) < 3) {
        dy = int16_t(sign(game.CursorY - y));
        dx = int16_t(sign(game.CursorX - x));
    }

    const uint8_t target = CellChar(x + dx, y + dy);
    if ((game.BorerBug == 0 && target != CellBlank) || (game.BorerBug == i && !BorerPassable(target)))
        FindFreeDirection(i);

    // The wall goes into the cell being left. A newborn placed there next replaces it, and a
    // builder that stays put draws its glyph over it.
    if (game.BuilderBug == i && !killed) {
        CellChar(x, y) = CellBuiltWall;
        CellAttr(x, y) = AttrBuiltWall;
    }
    if (game.BreedTicks == game.BreedPeriod && i == game.BreedBug && game.BugCount < BugSlotCount)
        Multiply(x, y);

    game.BugY[i] = int16_t(y + dy);
    game.BugX[i] = int16_t(x + dx);
    if (!killed) {
        CellChar(game.BugX[i], game.BugY[i]) = game.BugGlyph[i];
        CellAttr(game.BugX[i], game.BugY[i]) =
            uint8_t(game.BugColour[i] | (i == game.BorerBug ? AttrBlink : 0));
    }
}

void FindFreeDirection(int i)
{
    GameStateRecord& game = GameState;
    const int sy = RandomBelow(2) == 0 ? -1 : 1;
    const int sx = RandomBelow(2) == 0 ? -1 : 1;
    const int rowSteps[3] = {sy, -sy, 0};
    const int columnSteps[3] = {sx, -sx, 0};
    // With sy = -1 and sx = 1 the steps (dx, dy) are tried as (1,-1), (-1,-1), (0,-1), then the
    // same columns with dy = 1, then with 0. (0, 0) comes last, so it is what remains stored when
    // no cell is blank.
    for (int rowStep : rowSteps) {
        for (int columnStep : columnSteps) {
            game.BugDY[i] = int16_t(rowStep);
            game.BugDX[i] = int16_t(columnStep);
            if (CellChar(game.BugX[i] + columnStep, game.BugY[i] + rowStep) == CellBlank) return;
        }
    }
}
