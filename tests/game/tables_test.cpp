#include "tests/game/game_fixture.h"

namespace {

TEST_F(GameTest, GlyphsRepeatEveryFiveSlotsAndColoursEveryTwentyThenFifty)
{
    const struct {
        int Slot;
        uint8_t Glyph, Colour;
    } cases[] = {{1, 'x', 15}, {2, 0x11, 3}, {5, 'o', 14}, {6, 'x', 15}, {11, 'x', 14}, {20, 'o', 9},
                 {21, 'x', 15}, {41, 'x', 15}, {50, 'o', 14}, {51, 'x', 15}, {61, 'x', 14}, {100, 'o', 14}};
    for (const auto& c : cases) {
        EXPECT_EQ(GameState.BugGlyph[c.Slot], c.Glyph) << "slot " << c.Slot;
        EXPECT_EQ(GameState.BugColour[c.Slot], c.Colour) << "slot " << c.Slot;
    }
    for (int i = 21; i <= 50; ++i) ASSERT_EQ(GameState.BugColour[i], GameState.BugColour[i - 20]);
    for (int i = 51; i <= 100; ++i) ASSERT_EQ(GameState.BugColour[i], GameState.BugColour[i - 50]);
}

TEST_F(GameTest, TheCursorAndTheBorerEachHaveTheirSetOfCells)
{
    const std::vector<int> blockers = {0x10, 0x11, 0x58, 0x6F, 0xCF, 0xEA};
    const std::vector<int> passable = {0x20, 0x58, 0xDB};
    for (int code = 0; code < 256; ++code) {
        const bool blocks = std::find(blockers.begin(), blockers.end(), code) != blockers.end();
        const bool passes = std::find(passable.begin(), passable.end(), code) != passable.end();
        EXPECT_EQ(CursorBlockers(uint8_t(code)), blocks) << code;
        EXPECT_EQ(BorerPassable(uint8_t(code)), passes) << code;
    }
}

}  // namespace
