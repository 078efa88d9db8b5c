#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "console/host/shown_frame.h"

namespace {

TEST(ShownFrame, OnlyAChangedCellOrAShownCursorChangeDiffers)
{
    uint8_t cells[ScreenBytes];
    std::memset(cells, ' ', sizeof cells);
    ShownFrame shown;
    NoteShown(shown, cells, 10, 5, true);
    struct Case {
        const char* what;
        int changedByte;  // -1: none
        int column;
        int row;
        bool visible;
        bool expected;
    };
    const Case cases[] = {
        {"the same frame", -1, 10, 5, true, false},
        {"the first cell's character", 0, 10, 5, true, true},
        {"the last cell's attribute", ScreenBytes - 1, 10, 5, true, true},
        {"the shown cursor a column on", -1, 11, 5, true, true},
        {"the shown cursor a row down", -1, 10, 6, true, true},
        {"the cursor hidden", -1, 10, 5, false, true},
    };
    for (const Case& c : cases) {
        uint8_t now[ScreenBytes];
        std::memcpy(now, cells, sizeof now);
        if (c.changedByte >= 0) now[c.changedByte] ^= 1;
        EXPECT_EQ(DiffersFromShown(shown, now, c.column, c.row, c.visible), c.expected) << c.what;
    }

    NoteShown(shown, cells, 10, 5, false);
    EXPECT_FALSE(DiffersFromShown(shown, cells, 40, 20, false)) << "a hidden cursor moved";
    EXPECT_TRUE(DiffersFromShown(shown, cells, 10, 5, true)) << "the cursor shown again";
}

}  // namespace
