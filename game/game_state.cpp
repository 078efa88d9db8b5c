/*
 * Owns the single game record and the rules that classify a cell by its character. ResetGameState
 * also empties the glyph and colour tables, so InitBugTables has to run again before a round is
 * drawn.
 */
#include "game/game_state.h"

GameStateRecord GameState;

void ResetGameState() { GameState = GameStateRecord{}; }

void InitBugTables()
{
    static constexpr uint8_t glyphs[5] = {0x78, 0x11, 0xEA, 0x2B, 0x6F};
    static constexpr uint8_t firstColours[20] = {15, 3, 9, 13, 14, 15, 3, 9, 13, 14,
                                                 14, 15, 3, 9, 13, 14, 14, 15, 3, 9};
    for (int i = 1; i <= BugSlotCount; ++i) GameState.BugGlyph[i] = glyphs[(i - 1) % 5];
    for (int i = 1; i <= 20; ++i) GameState.BugColour[i] = firstColours[i - 1];
    // Must run upwards: slot 41 copies slot 21, which itself was copied from slot 1 earlier in
    // this loop.
    for (int i = 21; i <= 50; ++i) GameState.BugColour[i] = GameState.BugColour[i - 20];
    for (int i = 51; i <= 100; ++i) GameState.BugColour[i] = GameState.BugColour[i - 50];
}

bool CursorBlockers(uint8_t character)
{
    switch (character) {
    case 0x10: case 0x11: case 0x58: case 0x6F: case 0xCF: case 0xEA: return true;
    default: return false;
    }
}

bool BorerPassable(uint8_t character)
{
    return character == CellBlank || character == CellBuiltWall || character == CellWall;
}

void WriteStatus(int column, int row, uint8_t foreground, std::string_view text)
{
    SetForeground(foreground);
    SetBackground(2);
    MoveCursor(column, row);
    WriteText(text);
    if (row == 1) EndLine();
}
