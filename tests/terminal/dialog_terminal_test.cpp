// The dialogs in a real terminal emulator: the dialog probe in a
// pseudo-terminal, its boxes and help page read back from the emulator's
// cells, and the screen under them back cell for cell when they close.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/terminal/dialog_probe_layout.h"
#include "tests/terminal/pty_session.h"
#include "toolkit/screen/help_viewer.h"

namespace {

// The PC colour's number in the terminal's order: PC 1 blue is the terminal's 4.
int TerminalColour(int pcColour)
{
    static constexpr int terminalOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return terminalOrder[pcColour & 7] + (pcColour & 8);
}

bool IsBlank(char32_t glyph) { return glyph == U' ' || glyph == U'\u00A0'; }

// A blank shows no foreground, so the host need not send one for it.
bool SameCell(const VtermCell& a, const VtermCell& b)
{
    if (a.Glyph != b.Glyph || a.Background != b.Background || a.Reverse != b.Reverse || a.Underline != b.Underline)
        return false;
    return IsBlank(a.Glyph) || (a.Foreground == b.Foreground && a.Bold == b.Bold && a.Blink == b.Blink);
}

using Snapshot = std::vector<VtermCell>;

bool InBox(int column, int row) { return column >= 25 && column <= 55 && row >= 9 && row <= 15; }

class DialogTerminalTest : public ::testing::Test {
protected:
    PtySession Session;
    std::filesystem::path Directory;

    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "crawly-dialog-probe-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Directory = pattern;
        std::string file(2 * HelpPageBytes, '\0');
        const std::string line = "Help for the dialog probe";
        file[HelpPageBytes] = char(line.size());
        file.replace(HelpPageBytes + 1, line.size(), line);
        std::ofstream(Directory / std::string(HelpFileName), std::ios::binary).write(file.data(),
                                                                                    std::streamsize(file.size()));
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(Directory, ignored);
    }

    [[nodiscard]] bool StartDialogProbe()
    {
        PtyOptions options;
        options.Program = CRAWLY_DIALOG_PROBE;
        options.Arguments = {Directory.string()};
        StartPty(Session, options);
        const bool ready = WaitUntil(Session, [&] {
            return Text(DialogProbeTitleRow, DialogProbeTitleColumn, DialogProbeTitleColumn + 11) == DialogProbeTitle &&
                   Text(DialogProbeStatusRow, 1, 7) == "READY 0";
        });
        // The first frame is large and may arrive in several reads: the rest
        // of it has to be in before the screen is taken as the "before".
        PumpFor(Session, 300);
        return ready;
    }

    VtermCell Cell(int column, int row) const { return Session.Screen->CellAt(column, row); }
    std::string Text(int row, int first, int last) const { return Session.Screen->RowText(row, first, last); }

    Snapshot TakeSnapshot() const
    {
        Snapshot cells;
        for (int row = 1; row <= 25; ++row)
            for (int column = 1; column <= 80; ++column) cells.push_back(Cell(column, row));
        return cells;
    }

    // The cells that differ from the snapshot, those for which skip holds left
    // out; "" when none.
    template <typename Skip>
    std::string Differences(const Snapshot& expected, Skip skip) const
    {
        std::string differences;
        for (int row = 1; row <= 25; ++row) {
            for (int column = 1; column <= 80; ++column) {
                if (skip(column, row)) continue;
                if (!SameCell(Cell(column, row), expected[size_t((row - 1) * 80 + column - 1)]))
                    differences += std::to_string(column) + "," + std::to_string(row) + " ";
            }
        }
        return differences.substr(0, 200);
    }

    void ExpectBox(int frameColour)
    {
        EXPECT_EQ(Cell(25, 9).Glyph, U'\u2554');
        EXPECT_EQ(Cell(55, 9).Glyph, U'\u2557');
        EXPECT_EQ(Cell(25, 15).Glyph, U'\u255A');
        EXPECT_EQ(Cell(55, 15).Glyph, U'\u255D');
        EXPECT_EQ(Cell(40, 9).Glyph, U'\u2550');
        EXPECT_EQ(Cell(55, 12).Glyph, U'\u2551');
        for (int row = 9; row <= 15; ++row) {
            for (int column = 25; column <= 55; ++column) {
                const bool border = column == 25 || column == 55 || row == 9 || row == 15;
                const VtermCell cell = Cell(column, row);
                if (!IsBlank(cell.Glyph)) {
                    EXPECT_EQ(cell.Foreground, border ? TerminalColour(frameColour) : 0) << column << "," << row;
                }
                EXPECT_EQ(cell.Background, border ? 0 : 7) << column << "," << row;
            }
        }
    }

    void Quit()
    {
        SendBytes(Session, "q");
        ASSERT_TRUE(WaitForEnd(Session));
        EXPECT_TRUE(Session.Status.Exited);
        EXPECT_EQ(Session.Status.ExitCode, 0);
    }
};

TEST_F(DialogTerminalTest, TheYesNoBoxAndItsHelpPageShowAndPutTheScreenBack)
{
    ASSERT_TRUE(StartDialogProbe());
    const Snapshot before = TakeSnapshot();

    SendBytes(Session, "a");
    ASSERT_TRUE(WaitUntil(Session, [&] { return Text(13, 27, 53) == "  <Y>es    <N>o     F1=Help"; }));
    ExpectBox(10);
    EXPECT_EQ(Text(11, 26, 54), " Save changes?" + std::string(15, ' '));
    EXPECT_EQ(Differences(before, InBox), "") << "outside the box";
    EXPECT_FALSE(Session.Screen->CursorVisible());
    const Snapshot box = TakeSnapshot();

    SendBytes(Session, "\x1bOP");
    ASSERT_TRUE(WaitUntil(Session, [&] { return Text(2, 30, 62) == "Quarro! Help System:    Menu Menu"; }))
        << Text(2, 1, 80);
    EXPECT_EQ(Text(4, 1, 25), "Help for the dialog probe");
    EXPECT_EQ(Text(25, 20, 47), "Press any key to continue...");
    // A frame can reach the terminal in more than one read.
    auto blackOnBlue = [&] {
        for (int row = 1; row <= 25; ++row) {
            for (int column = 1; column <= 80; ++column) {
                const VtermCell cell = Cell(column, row);
                if ((!IsBlank(cell.Glyph) && cell.Foreground != 0) || cell.Background != 4) return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(WaitUntil(Session, blackOnBlue)) << "the help page is black on blue";
    EXPECT_FALSE(Session.Screen->CursorVisible());

    SendBytes(Session, "x");
    ASSERT_TRUE(WaitUntil(Session, [&] { return Differences(box, [](int, int) { return false; }).empty(); }))
        << "the box comes back as it was: " << Differences(box, [](int, int) { return false; });

    SendBytes(Session, "y");
    ASSERT_TRUE(WaitUntil(Session, [&] { return Text(DialogProbeStatusRow, 1, 10) == "ANSWER Y 1"; }));
    EXPECT_EQ(Differences(before, [](int, int row) { return row == DialogProbeStatusRow; }), "");
    EXPECT_TRUE(Session.Screen->CursorVisible());
    Quit();
}

TEST_F(DialogTerminalTest, TheMessageBoxWaitsForEnterAndPutsTheScreenBack)
{
    ASSERT_TRUE(StartDialogProbe());
    const Snapshot before = TakeSnapshot();

    SendBytes(Session, "m");
    ASSERT_TRUE(WaitUntil(Session, [&] { return Text(13, 27, 43) == "Enter to Continue"; }));
    ExpectBox(12);
    EXPECT_EQ(Text(11, 27, 43), "Printer not Ready");
    EXPECT_TRUE(WaitUntil(Session, [&] {
        return Session.Screen->CursorColumn() == 44 && Session.Screen->CursorRow() == 13;
    })) << "the cursor waits after the text";
    EXPECT_TRUE(Session.Screen->CursorVisible());

    SendBytes(Session, "\x1bOP");
    PumpFor(Session, 200);
    EXPECT_EQ(Text(13, 27, 43), "Enter to Continue") << "only Enter closes the box";

    SendBytes(Session, "\r");
    ASSERT_TRUE(WaitUntil(Session, [&] { return Text(DialogProbeStatusRow, 1, 16) == "MESSAGE CLOSED 1"; }));
    EXPECT_EQ(Differences(before, [](int, int row) { return row == DialogProbeStatusRow; }), "");
    Quit();
}

}  // namespace
