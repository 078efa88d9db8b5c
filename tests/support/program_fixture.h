#pragma once
// The fixture every behaviour test starts from: the whole system in its start
// state on the headless host, and a few readers of the screen.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "console/console.h"
#include "console/host/headless/headless_host.h"
#include "tests/support/program_state.h"

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { ResetProgramState(); }
};

inline uint8_t CharAt(int column, int row) { return ScreenCells[CellOffset(column, row)]; }
inline uint8_t AttrAt(int column, int row) { return ScreenCells[CellOffset(column, row) + 1]; }

// The character bytes of row from column first to last.
inline std::string RowChars(int row, int first = 1, int last = ScreenColumns)
{
    std::string text;
    for (int column = first; column <= last; ++column) text += char(CharAt(column, row));
    return text;
}

// Fills every cell with a character and attribute that depend on its place,
// so that any cell a test did not mean to touch shows up as changed.
inline void FillScreenPattern()
{
    for (int offset = 0; offset < ScreenBytes; offset += 2) {
        ScreenCells[offset] = uint8_t('A' + (offset / 2) % 26);
        ScreenCells[offset + 1] = uint8_t((offset / 2) % 251);
    }
}
