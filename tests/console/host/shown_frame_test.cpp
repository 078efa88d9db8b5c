#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "console/host/shown_frame.h"

namespace {

struct Frame {
    uint8_t Cells[ScreenBytes] = {};
    int Column = 1;
    int Row = 1;
    bool Visible = true;
};

bool Differs(const ShownFrame& shown, const Frame& frame)
{
    return FrameDiffersFromShown(shown, frame.Cells, frame.Column, frame.Row, frame.Visible);
}

TEST(ShownFrame, OnlyWhatTheScreenShowsCountsAsAChange)
{
    Frame first;
    std::memset(first.Cells, ' ', sizeof first.Cells);
    first.Column = 10;
    first.Row = 5;
    ShownFrame shown;
    EXPECT_TRUE(Differs(shown, first)) << "nothing has been shown yet";
    NoteFrameShown(shown, first.Cells, first.Column, first.Row, first.Visible);
    EXPECT_FALSE(Differs(shown, first));

    struct Case {
        const char* What;
        void (*Change)(Frame&);
        bool Differs;
    };
    const Case cases[] = {
        {"a character", [](Frame& f) { f.Cells[CellOffset(80, 25)] = 'x'; }, true},
        {"an attribute", [](Frame& f) { f.Cells[CellOffset(1, 1) + 1] = 0x1F; }, true},
        {"the cursor moved", [](Frame& f) { f.Column = 11; }, true},
        {"the cursor hidden", [](Frame& f) { f.Visible = false; }, true},
    };
    for (const Case& c : cases) {
        Frame changed = first;
        c.Change(changed);
        EXPECT_EQ(Differs(shown, changed), c.Differs) << c.What;
    }

    Frame hidden = first;
    hidden.Visible = false;
    NoteFrameShown(shown, hidden.Cells, hidden.Column, hidden.Row, hidden.Visible);
    hidden.Column = 40;
    hidden.Row = 20;
    EXPECT_FALSE(Differs(shown, hidden)) << "where a hidden cursor stands shows nothing";
}

}  // namespace
