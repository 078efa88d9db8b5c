#pragma once
// All of the game's state in one record, and the rules of the playfield.
// Beside the record, the text screen itself is game state: walls exist only
// as characters on the screen, and every collision is decided by reading back
// the character byte of a cell.

#include <cstdint>

#include "console/console.h"

constexpr int BugSlotCount = 100;

enum BugStateValue : uint8_t {
    BugNormal = 0,
    BugResistant = 1,  // survived a spray: no spray can kill it, and it never stands still
    BugKilled = 2,     // invisible, but still moving, and may come back as resistant
};

constexpr uint8_t CellBlank = 0x20;
constexpr uint8_t CellWall = 0xDB;        // the player's wall, and the cursor's block
constexpr uint8_t CellBuiltWall = 0x58;   // 'X', left by the building bug
constexpr uint8_t AttrBuiltWall = 0x0E;
constexpr uint8_t AttrBlink = 0x80;

// Slot arrays run 1..100; element 0 is never used.
struct GameStateRecord {
    uint16_t SlowDown = 0;
    int16_t BugCount = 0;
    int16_t CursorX = 0;
    int16_t CursorY = 0;
    int16_t BugX[BugSlotCount + 1] = {};
    int16_t BugY[BugSlotCount + 1] = {};
    int16_t BugDX[BugSlotCount + 1] = {};
    int16_t BugDY[BugSlotCount + 1] = {};
    uint8_t BugGlyph[BugSlotCount + 1] = {};
    uint8_t LastKey = 0;
    uint8_t BugState[BugSlotCount + 1] = {};
    uint8_t SprayLeft = 0;
    uint8_t BugColour[BugSlotCount + 1] = {};
    uint8_t BorerBug = 0;
    bool WallDrawOn = false;
    int16_t BorerStart = 0;
    int16_t BorerDuration = 0;
    int16_t BorerTicks = 0;
    bool BoringEnabled = false;
    bool FoodOn = false;
    uint8_t FoodPhase = 0;
    uint8_t FoodGlyphs[5] = {};  // 1..4
    uint8_t BuilderBug = 0;
    int16_t BuildStart = 0;
    int16_t BuildEnd = 0;
    int16_t BuildTicks = 0;
    int16_t BreedTicks = 0;
    int16_t BreedPeriod = 0;
    uint8_t BreedBug = 0;
};

extern GameStateRecord GameState;

void ResetGameState();

// Fills BugGlyph and BugColour; once, at program start.
void InitBugTables();

// The character and the attribute byte of screen cell (column, row).
inline uint8_t& CellChar(int column, int row) { return ScreenCells[CellOffset(column, row)]; }
inline uint8_t& CellAttr(int column, int row) { return ScreenCells[CellOffset(column, row) + 1]; }

// The cursor cannot enter a cell holding one of these.
bool CursorBlockers(uint8_t character);
// The active borer can enter a cell holding one of these.
bool BorerPassable(uint8_t character);

// Writes a status text at (column, row) in foreground on the green of the
// status rows; row 1 texts end with a line end, row 25 texts do not.
void WriteStatus(int column, int row, uint8_t foreground, std::string_view text);
