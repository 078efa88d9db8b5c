/*
 * Turns key presses into changes of the game record and the screen. PlayTick calls PollKeys after
 * each bug's turn; HandleKey reads a key and passes it to the cursor, a switch or the spray, and
 * its true for Escape travels back up to end the round.
 */
#include "game/player.h"

#include "console/host/key_codes.h"
#include "game/game_state.h"
#include "game/round_loop.h"
#include "game/spray.h"

// The polls between two looks that find nothing are one wait, not one a
// millisecond: the wait ends at the very pause after which the next look
// would have found a key.
bool PollKeys()
{
    const int polls = RandomBelow(6) + 1;
    int poll = 0;
    while (poll < polls) {
        if (KeyWaiting() && HandleKey()) return true;
        // The result counts as that many polls. With 5 polls and a key after 2, the next look is
        // made with 3 polls left.
        poll += int(DelayUntilKey(unsigned(polls - poll)));
    }
    return false;
}

static void HandleArrow(uint8_t scan)
{
    const GameStateRecord& game = GameState;
    switch (scan) {
    // The limits are tested before the step, so the cursor stays in columns 4 to 77 and rows 4 to
    // 22, one cell inside the playfield's edge.
    case ScanLeft: if (game.CursorX > 4) StepCursor(-1, 0); break;
    case ScanRight: if (game.CursorX < 77) StepCursor(1, 0); break;
    case ScanDown: if (game.CursorY < 22) StepCursor(0, 1); break;
    case ScanUp: if (game.CursorY > 4) StepCursor(0, -1); break;
    default: break;
    }
}

static void ToggleWallDrawing()
{
    GameState.WallDrawOn = !GameState.WallDrawOn;
    WriteStatus(60, 1, 14, GameState.WallDrawOn ? "WALL ON " : "WALL OFF");
}

static void ToggleFood()
{
    GameStateRecord& game = GameState;
    game.FoodOn = !game.FoodOn;
    WriteStatus(74, 1, 13, game.FoodOn ? "FOOD   " : "NO FOOD");
    // FinishTick has been drawing food glyphs in the cursor's cell; nothing else would bring the
    // block back until the cursor moves.
    if (!game.FoodOn) {
        CellChar(game.CursorX, game.CursorY) = CellWall;
        CellAttr(game.CursorX, game.CursorY) |= AttrBlink;
    }
}

static void ToggleBoring()
{
    GameStateRecord& game = GameState;
    // Switching off also ends a running borer period and draws the next start; switching on again
    // counts towards that start from tick 1.
    if (game.BoringEnabled) EndBorerPeriod();
    game.BoringEnabled = !game.BoringEnabled;
    game.BorerTicks = 1;
}

bool HandleKey()
{
    GameStateRecord& game = GameState;
    game.LastKey = ReadKeyByte();
    if (game.LastKey == 0) {
        game.LastKey = ReadKeyByte();
        HandleArrow(game.LastKey);
        // The scan code of Left is the letter K: it must not fire the spray.
        game.LastKey = 1;
    }
    switch (game.LastKey) {
    // The count is the pause in milliseconds that PlayTick makes after every bug, so its effect
    // grows with the number of bugs.
    case KeySpace: game.SlowDown++; break;
    case KeyEnter: ToggleWallDrawing(); break;
    case 'K': case 'k': SprayBugs(); break;
    case 'F': case 'f': ToggleFood(); break;
    case KeyTab: ToggleBoring(); break;
    case KeyEscape: return true;
    default: break;
    }
    return false;
}

void StepCursor(int dx, int dy)
{
    GameStateRecord& game = GameState;
    // Puts the block back in case a food glyph is showing there; with Wall Draw on, this is the
    // wall left behind.
    CellChar(game.CursorX, game.CursorY) = CellWall;
    game.CursorX = int16_t(game.CursorX + dx);
    game.CursorY = int16_t(game.CursorY + dy);
    // The position has already changed, so a blocker in the new cell means taking the step back.
    if (CursorBlockers(CellChar(game.CursorX, game.CursorY))) {
        game.CursorX = int16_t(game.CursorX - dx);
        game.CursorY = int16_t(game.CursorY - dy);
    } else if (!game.WallDrawOn) {
        CellChar(game.CursorX - dx, game.CursorY - dy) = CellBlank;
    }
    CellAttr(game.CursorX - dx, game.CursorY - dy) &= uint8_t(~AttrBlink);
    CellChar(game.CursorX, game.CursorY) = CellWall;
    CellAttr(game.CursorX, game.CursorY) |= AttrBlink;
}
