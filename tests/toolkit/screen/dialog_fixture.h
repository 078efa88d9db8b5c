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

ScreenState CaptureScreenState();

// While a box is open: every cell outside the box area as it was before, and
// inside it the frame's attribute on the border and black on light grey
// within.
void ExpectBoxOver(const ScreenState& before, uint8_t frameAttribute);

// "" when the two agree in every cell, the attribute, the cursor and the
// window; else the first few differences.
std::string ScreenStateDifference(const ScreenState& expected, const ScreenState& actual);

// Runs atWait once, the first time the dialog's wait finds no key, then types
// keys for the dialog to read.
void AtFirstIdleWait(std::function<void()> atWait, std::string keys);

// A page whose lines hold the given texts (at most 79 characters each); the
// rest of the record is zero.
HelpPage MakeHelpPage(const std::vector<std::string>& lines);

// A page whose line 1 says which topic it belongs to.
HelpPage NumberedHelpPage(int topic);

std::string HelpFileBytes(const std::vector<HelpPage>& pages);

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
