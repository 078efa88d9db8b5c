#pragma once
// What the dialog tests share: a snapshot of everything a dialog must give
// back, and a fixture that runs in a temporary current directory where a
// test can write the help file.

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/program_fixture.h"
#include "toolkit/screen/help_viewer.h"
#include "toolkit/screen/screen_access.h"

struct ScreenState {
    std::array<uint8_t, ScreenBytes> Cells{};
    uint8_t Attribute = 0;
    uint8_t CursorX = 0;  // screen positions
    uint8_t CursorY = 0;
    WindowCorners Window;
};

inline ScreenState CaptureScreenState()
{
    ScreenState state;
    std::memcpy(state.Cells.data(), ScreenCells, ScreenBytes);
    state.Attribute = CurrentAttribute;
    state.CursorX = Console.CursorX;
    state.CursorY = Console.CursorY;
    state.Window = CurrentWindow();
    return state;
}

// While a box is open: every cell outside the box area as it was before, and
// inside it the frame's attribute on the border and black on light grey
// within.
inline void ExpectBoxOver(const ScreenState& before, uint8_t frameAttribute)
{
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const bool inArea = column >= 25 && column <= 55 && row >= 9 && row <= 15;
            const bool border = inArea && (column == 25 || column == 55 || row == 9 || row == 15);
            if (!inArea) {
                ASSERT_EQ(CharAt(column, row), before.Cells[size_t(CellOffset(column, row))]);
                ASSERT_EQ(AttrAt(column, row), before.Cells[size_t(CellOffset(column, row) + 1)]);
            } else {
                ASSERT_EQ(AttrAt(column, row), border ? frameAttribute : 0x70) << column << "," << row;
            }
        }
    }
}

// "" when the two agree in every cell, the attribute, the cursor and the
// window; else the first few differences.
inline std::string ScreenStateDifference(const ScreenState& expected, const ScreenState& actual)
{
    std::ostringstream out;
    int cellsShown = 0;
    for (int offset = 0; offset < ScreenBytes; ++offset) {
        if (expected.Cells[size_t(offset)] == actual.Cells[size_t(offset)]) continue;
        if (++cellsShown > 5) {
            out << "...";
            break;
        }
        out << "cell " << (offset % 160) / 2 + 1 << "," << offset / 160 + 1 << (offset % 2 ? " attribute " : " char ")
            << int(actual.Cells[size_t(offset)]) << " != " << int(expected.Cells[size_t(offset)]) << "; ";
    }
    if (expected.Attribute != actual.Attribute)
        out << "attribute " << int(actual.Attribute) << " != " << int(expected.Attribute) << "; ";
    if (expected.CursorX != actual.CursorX || expected.CursorY != actual.CursorY)
        out << "cursor " << int(actual.CursorX) << "," << int(actual.CursorY) << " != " << int(expected.CursorX)
            << "," << int(expected.CursorY) << "; ";
    const WindowCorners& a = actual.Window;
    const WindowCorners& e = expected.Window;
    if (a.Left != e.Left || a.Top != e.Top || a.Right != e.Right || a.Bottom != e.Bottom)
        out << "window " << int(a.Left) << "," << int(a.Top) << "," << int(a.Right) << "," << int(a.Bottom) << " != "
            << int(e.Left) << "," << int(e.Top) << "," << int(e.Right) << "," << int(e.Bottom) << "; ";
    return out.str();
}

// Runs atWait once, the first time the dialog's wait finds no key, then types
// keys for the dialog to read.
inline void AtFirstIdleWait(std::function<void()> atWait, std::string keys)
{
    HeadlessHost.WaitHook = [atWait = std::move(atWait), keys = std::move(keys), done = false](
                                HeadlessWait kind, unsigned) mutable {
        if (kind != HeadlessWait::Idle || done) return;
        done = true;
        atWait();
        TypeKeys(keys);
    };
}

// A page whose lines hold the given texts (at most 79 characters each); the
// rest of the record is zero.
inline HelpPage MakeHelpPage(const std::vector<std::string>& lines)
{
    HelpPage page{};
    for (size_t k = 0; k < lines.size() && k < size_t(HelpPageLines); ++k) {
        const size_t start = k * HelpLineStride;
        page.Bytes[start] = uint8_t(lines[k].size());
        std::memcpy(&page.Bytes[start + 1], lines[k].data(), lines[k].size());
    }
    return page;
}

// A page whose line 1 says which topic it belongs to.
inline HelpPage NumberedHelpPage(int topic) { return MakeHelpPage({"Page of topic " + std::to_string(topic)}); }

inline std::string HelpFileBytes(const std::vector<HelpPage>& pages)
{
    std::string bytes;
    for (const HelpPage& page : pages) bytes.append(reinterpret_cast<const char*>(page.Bytes), HelpPageBytes);
    return bytes;
}

// Every test runs in a fresh temporary directory of its own, the current
// directory while it runs, so the help file it writes is the one the viewer
// finds.
class DialogTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        previousDirectory = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "crawly-dialogs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory = pattern;
        std::filesystem::current_path(directory);
    }

    void TearDown() override
    {
        std::filesystem::current_path(previousDirectory);
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }

    static void WriteHelpFile(std::string_view bytes)
    {
        std::ofstream file(std::string(HelpFileName), std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), std::streamsize(bytes.size()));
        ASSERT_TRUE(file.good());
    }

    static void WriteHelpFile(const std::vector<HelpPage>& pages) { WriteHelpFile(HelpFileBytes(pages)); }

    // Pages for topics 1 to count, each numbered.
    static void WriteNumberedHelpFile(int count)
    {
        std::vector<HelpPage> pages;
        for (int topic = 1; topic <= count; ++topic) pages.push_back(NumberedHelpPage(topic));
        WriteHelpFile(pages);
    }

private:
    std::filesystem::path previousDirectory;
    std::filesystem::path directory;
};
