/*
 * Checks what the comment and screen printouts send to the printer, write by write, and what they
 * show when a write fails. The direct tests run a printout through Print, which closes the message
 * boxes and compares the screen before and after, while a PrinterRecorder collects the writes.
 * PrinterFailsFrom picks the write at which the printer starts to fail, so a run can be cut short
 * at a chosen point. The last tests press Alt-P inside a field edit and check that the edit
 * carries on.
 */
#include "toolkit/comments/printing.h"

#include <string>
#include <vector>

#include "tests/toolkit/comments/message_watch.h"
#include "console/printer_channel.h"
#include "tests/console/printer_recorder.h"
#include "tests/toolkit/editor/field_fixture.h"
#include "tests/toolkit/screen/dialog_fixture.h"
#include "toolkit/comments/record_data.h"
#include "toolkit/screen/toolkit_globals.h"

namespace {

using Writes = std::vector<std::string>;

const std::string CrLf = "\r\n";
const std::string NotReadyHeading = "Printer not Ready";
const std::string NotReadyClosing = "Printer not ready";

void SetLine(CommentBlock& block, int page, int line, const std::string& text)
{
    AssignText(block.Pages[page - 1][line - 1], text);
}

Writes Prefix(const Writes& writes, size_t count) { return Writes(writes.begin(), writes.begin() + long(count)); }

// A screen whose cells all differ, with frame and block characters among
// them, in a state the printouts must leave as they found it.
class PrintingTest : public ProgramTest {
protected:
    // CommentBuffer must point at this fixture's block before a printout runs. The pattern is laid
    // first, since it would overwrite the four cells set after it; those put frame, block and zero
    // characters at row 4's ends and in row 25, where the screen test looks them up by index.
    void SetUp() override
    {
        ProgramTest::SetUp();
        CommentBuffer = &block;
        FillScreenPattern();
        ScreenChar(1, 4) = 201;
        ScreenChar(80, 4) = 187;
        ScreenChar(40, 25) = 219;
        ScreenChar(80, 25) = 0;
        MoveCursor(33, 7);
        CurrentAttribute = 0x1E;
    }

    // Runs the printout; the screen, attribute, cursor and window must be
    // as before, whatever boxes it showed.
    std::vector<BoxSeen> Print(const std::function<void()>& printout)
    {
        const ScreenState before = CaptureScreenState();
        std::vector<BoxSeen> boxes = RunClosingBoxes(printout);
        EXPECT_EQ(ScreenStateDifference(before, CaptureScreenState()), "");
        return boxes;
    }

    // Three printable lines, on both pages, among skipped ones.
    void FillThreeLines()
    {
        AssignText(RecordName(7), "Name");
        AssignText(RecordTitle(7), "Title");
        SetLine(block, 1, 2, "alpha");
        SetLine(block, 1, 3, "     ");
        SetLine(block, 2, 1, "beta");
        SetLine(block, 2, 21, "gamma");
    }

    CommentBlock block{};
};

// What FillThreeLines should print: four heading writes, three lines and a form feed, eight writes
// in all. The blank line on page 1 leaves no write behind.
const Writes ThreeLinePrintout{"Name\r\n", "Title\r\n", "Comments:\r\n", "\r\n",
                               "alpha\r\n", "beta\r\n", "gamma\r\n", "\f"};

TEST_F(PrintingTest, TheCommentPrintoutIsTheHeadingThenThePrintableLinesOfBothPagesAndAFormFeed)
{
    // Records -3 and 3 get different names, so dropping the sign of the record number would print
    // the wrong heading.
    AssignText(RecordName(-3), "Smith & Sons");
    AssignText(RecordName(3), "the wrong record");
    const std::string title = "Fifty characters of title, and then some more: 0123456789";
    AssignText(RecordTitle(-3), title);
    const std::string fullLine(80, 'W');
    SetLine(block, 1, 2, "   ");
    SetLine(block, 1, 3, "  leading and trailing  ");
    SetLine(block, 1, 21, fullLine);
    SetLine(block, 2, 1, "\t");
    SetLine(block, 2, 5, "last");
    SetLine(block, 2, 21, std::string(80, ' '));
    // A stale error code, so that the 0 expected at the end must have been set during the
    // printout.
    LastIoStatus = 55;
    PrinterRecorder printer;

    EXPECT_TRUE(Print([] { PrintComments(-3); }).empty()) << "a printout that succeeds ends silently";

    const Writes expected{"Smith & Sons\r\n", title.substr(0, 50) + CrLf, "Comments:\r\n", "\r\n",
                          "  leading and trailing  \r\n", fullLine + CrLf, "\t\r\n", "last\r\n", "\f"};
    EXPECT_EQ(printer.Writes(), expected);
    EXPECT_EQ(LastIoStatus, 0);
}

TEST_F(PrintingTest, TheHeadingPrintsTheWholeNameAndAtMostFiftyCharactersOfTheTitle)
{
    // Besides the empty one, the titles run to 49, 50, 51 and 255 characters, either side of the
    // cut at 50; the name goes out whole even at 255.
    struct HeadingCase {
        std::string Name, Title, TitleLine;
    };
    const HeadingCase cases[] = {
        {"", "", ""},
        {std::string(255, 'N'), std::string(49, 't'), std::string(49, 't')},
        {"n", std::string(50, 't'), std::string(50, 't')},
        {"n", std::string(50, 't') + "X", std::string(50, 't')},
        {"n", std::string(255, 't'), std::string(50, 't')},
    };
    SetLine(block, 1, 1, "x");
    for (const HeadingCase& c : cases) {
        SCOPED_TRACE("name " + std::to_string(c.Name.size()) + ", title " + std::to_string(c.Title.size()));
        AssignText(RecordName(127), c.Name);
        AssignText(RecordTitle(127), c.Title);
        PrinterRecorder printer;
        EXPECT_TRUE(Print([] { PrintComments(127); }).empty());
        EXPECT_EQ(printer.Writes(), (Writes{c.Name + CrLf, c.TitleLine + CrLf, "Comments:\r\n", "\r\n", "x\r\n", "\f"}));
    }
}

TEST_F(PrintingTest, WithoutAPrintableLineNothingIsSent)
{
    struct EmptyCase {
        const char* Name;
        std::function<void(CommentBlock&)> Fill;
    };
    const EmptyCase cases[] = {
        {"every line empty", [](CommentBlock&) {}},
        {"every line blanks",
         [](CommentBlock& b) {
             // Slots 1 to 42 cover both pages of 21 lines: slot 22 is page index 1, line index 0.
             // The blanks grow with the slot, from 1 * 80 / 42 = 1 to 42 * 80 / 42 = 80, so blank
             // lines of many lengths must all be skipped.
             for (int slot = 1; slot <= CommentSlotCount; ++slot)
                 AssignText(b.Pages[(slot - 1) / 21][(slot - 1) % 21], std::string(size_t(slot * 80 / 42), ' '));
         }},
        {"blanks and empty lines on both pages",
         [](CommentBlock& b) {
             SetLine(b, 1, 1, " ");
             SetLine(b, 2, 21, std::string(80, ' '));
         }},
    };
    for (const EmptyCase& c : cases) {
        SCOPED_TRACE(c.Name);
        block = CommentBlock{};
        c.Fill(block);
        PrinterRecorder printer;
        LastIoStatus = 55;
        EXPECT_EQ(MessagesOf(Print([] { PrintComments(1); })), (std::vector<std::string>{"Nothing to print"}));
        EXPECT_EQ(HeadlessHost.PrintsTried, 0u) << "no write was even tried";
        EXPECT_TRUE(printer.Writes().empty());
        EXPECT_EQ(LastIoStatus, 55) << "nothing to print is no failure";
    }

    CommentBuffer = nullptr;
    EXPECT_EQ(MessagesOf(Print([] { PrintComments(1); })), (std::vector<std::string>{"Nothing to print"}))
        << "a record without a comment block";
}

TEST_F(PrintingTest, AnyCharacterButTheBlankMakesALinePrintable)
{
    // The zero byte is in the list because the texts carry a length: a scan that stopped at a
    // terminator would take that line for blank.
    for (const char c : {'\t', '.', '\0', '\xFF', '\f'}) {
        SCOPED_TRACE(int(uint8_t(c)));
        const std::string line = "   " + std::string(1, c) + "   ";
        SetLine(block, 2, 21, line);
        PrinterRecorder printer;
        EXPECT_TRUE(Print([] { PrintComments(0); }).empty());
        const Writes& writes = printer.Writes();
        ASSERT_EQ(writes.size(), 6u);
        EXPECT_EQ(writes[4], line + CrLf);
    }
}

TEST_F(PrintingTest, ACommentPrintoutStopsAtWhicheverWriteFails)
{
    FillThreeLines();
    // One pass per write of the printout. A failure at writes 1 to 7, the comment lines included,
    // brings the heading message; only the form feed, write 8, brings the closing one.
    for (uint32_t failing = 1; failing <= ThreeLinePrintout.size(); ++failing) {
        SCOPED_TRACE("failing write " + std::to_string(failing));
        PrinterRecorder printer;
        HeadlessHost.PrinterFailsFrom = failing;
        LastIoStatus = 0;

        const std::vector<BoxSeen> boxes = Print([] { PrintComments(7); });

        const bool formFeed = failing == ThreeLinePrintout.size();
        EXPECT_EQ(MessagesOf(boxes), (std::vector<std::string>{formFeed ? NotReadyClosing : NotReadyHeading}));
        EXPECT_EQ(HeadlessHost.PrintsTried, failing) << "nothing more is tried after the failure";
        EXPECT_EQ(printer.Writes(), Prefix(ThreeLinePrintout, failing - 1));
        EXPECT_EQ(LastIoStatus, IoDeviceWriteFault);
    }
}

// 4 empty lines, "Quarro!", an empty line, rows 4 to 25 a character a
// write, an empty line and a form feed.
Writes ExpectedScreenPrintout()
{
    // The rows are read from the live screen at the moment of the call, so this is right only
    // while the screen shows what was printed. Column 80 shares its write with the line end, which
    // keeps it at 80 writes a row.
    Writes writes{"\r\n", "\r\n", "\r\n", "\r\n", "Quarro!\r\n", "\r\n"};
    for (int row = 4; row <= 25; ++row) {
        const std::string chars = RowChars(row);
        for (size_t at = 0; at < chars.size(); ++at) writes.push_back(chars.substr(at, 1) + (at == 79 ? CrLf : ""));
    }
    writes.push_back("\r\n");
    writes.push_back("\f");
    return writes;
}

TEST_F(PrintingTest, TheScreenPrintoutSendsRowsFourToTwentyFiveACharacterAWrite)
{
    LastIoStatus = 55;
    PrinterRecorder printer;

    EXPECT_TRUE(Print(PrintScreen).empty());

    const Writes& writes = printer.Writes();
    // Six leading writes, 22 rows of 80 and two closing ones make 1768. A cell is at index 6 +
    // (row - 4) * 80 + column - 1, so the block at column 40 of row 25 is at 6 + 21 * 80 + 39.
    EXPECT_EQ(writes.size(), 6u + 22 * 80 + 2);
    EXPECT_EQ(writes, ExpectedScreenPrintout());
    EXPECT_EQ(writes[6], "\xC9") << "frame characters go out as their code page bytes";
    EXPECT_EQ(writes[6 + 79], "\xBB\r\n");
    EXPECT_EQ(writes[6 + 21 * 80 + 39], "\xDB");
    EXPECT_EQ(writes[6 + 21 * 80 + 79], std::string(1, '\0') + CrLf);
    EXPECT_EQ(LastIoStatus, 0);
}

TEST_F(PrintingTest, AScreenPrintoutStopsAtWhicheverWriteFails)
{
    const Writes full = ExpectedScreenPrintout();
    struct FailureCase {
        uint32_t Write;
        const char* What;
        const std::string& Message;
    };
    // Write numbers count from 1. Writes 1 to 6 come before the first cell and give the heading
    // message; row 4 takes 7 to 86, so 87 opens row 5, and 6 + 11 * 80 + 40 is column 40 of row
    // 15.
    const FailureCase cases[] = {
        {1, "the first empty line", NotReadyHeading},
        {4, "the fourth empty line", NotReadyHeading},
        {5, "the heading", NotReadyHeading},
        {6, "the empty line under it", NotReadyHeading},
        {7, "row 4's first cell", NotReadyClosing},
        {86, "row 4's last cell and its line end", NotReadyClosing},
        {87, "row 5's first cell", NotReadyClosing},
        {6 + 11 * 80 + 40, "a cell in the middle", NotReadyClosing},
        {6 + 22 * 80, "row 25's last cell", NotReadyClosing},
        {6 + 22 * 80 + 1, "the closing empty line", NotReadyClosing},
        {6 + 22 * 80 + 2, "the form feed", NotReadyClosing},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.What);
        PrinterRecorder printer;
        HeadlessHost.PrinterFailsFrom = c.Write;
        LastIoStatus = 0;

        EXPECT_EQ(MessagesOf(Print(PrintScreen)), std::vector<std::string>{c.Message});
        EXPECT_EQ(HeadlessHost.PrintsTried, c.Write);
        EXPECT_EQ(printer.Writes(), Prefix(full, c.Write - 1));
        EXPECT_EQ(LastIoStatus, IoDeviceWriteFault);
    }
}

TEST_F(PrintingTest, APrinterThatCouldNotBeOpenedFailsAtTheFirstWrite)
{
    FillThreeLines();
    // No PrinterRecorder is created here, and the test needs a host with no printer attached. The
    // refused write still counts as tried, and the count runs on over both printouts, from 1 to 2.
    ASSERT_FALSE(HeadlessHost.PrinterAttached);
    EXPECT_EQ(MessagesOf(Print(PrintScreen)), std::vector<std::string>{NotReadyHeading});
    EXPECT_EQ(LastIoStatus, IoPrinterNotOpen);
    EXPECT_EQ(HeadlessHost.PrintsTried, 1u);

    LastIoStatus = 0;
    EXPECT_EQ(MessagesOf(Print([] { PrintComments(7); })), std::vector<std::string>{NotReadyHeading});
    EXPECT_EQ(LastIoStatus, IoPrinterNotOpen);
    EXPECT_EQ(HeadlessHost.PrintsTried, 2u);
}

enum class Printout { None, Screen, Comments };

struct AltPCase {
    const char* Name;
    uint8_t Mode;
    bool Restricted;
    Printout Expected;
};

class AltPKey : public PrintingTest, public ::testing::WithParamInterface<AltPCase> {};

TEST_P(AltPKey, PrintsWithoutDisturbingTheEdit)
{
    const AltPCase& c = GetParam();
    FillScreenDots();
    AssignText(RecordName(3), "Record three");
    SetLine(block, 1, 1, "stored note");
    PrinterRecorder printer;
    FieldSetup setup;
    setup.Text = "Hello";
    setup.Mode = c.Mode;
    setup.Restricted = c.Restricted;
    ScreenState before;
    ScreenState after;
    bool boxShown = true;
    std::string printedRow5;

    // Stage 0 is the field before any key, stage 1 the moment after Alt-P and before "x". The
    // screen has to be read there, as the "x" then changes the field.
    const FieldRun run = Edit(setup, {"", KeyAltP, "x"}, [&](size_t stage) {
        if (stage == 0) before = CaptureScreenState();
        if (stage != 1) return;
        after = CaptureScreenState();
        boxShown = ReadMessageBox().Framed;
        printedRow5 = RowChars(5) + CrLf;
    });

    EXPECT_FALSE(boxShown);
    EXPECT_EQ(ScreenStateDifference(before, after), "");
    EXPECT_FALSE(run.Ended);
    EXPECT_EQ(run.ExitCode, FieldExitNone);
    // In a comment line "x" overwrites the H of Hello; in an ordinary field it is still the first
    // key and replaces the whole text. Had Alt-P ended the first-key state, the ordinary field
    // would hold "xello".
    EXPECT_EQ(std::string(TextOf(run.Text)), c.Mode == CommentLineMode ? "xello" : "x")
        << "the edit goes on in the first-key state it had";
    const Writes& writes = printer.Writes();
    switch (c.Expected) {
    case Printout::None: EXPECT_TRUE(writes.empty()); break;
    case Printout::Screen: {
        ASSERT_EQ(writes.size(), 6u + 22 * 80 + 2);
        std::string row5;
        // Skips the six leading writes and the 80 of row 4; the last write adds the line end that
        // printedRow5 carries too.
        for (int column = 1; column <= 80; ++column) row5 += writes[size_t(6 + 80 + column - 1)];
        EXPECT_EQ(row5, printedRow5) << "the field's row as it stands on the screen";
        EXPECT_NE(row5.find("Hello"), std::string::npos);
        break;
    }
    case Printout::Comments:
        EXPECT_EQ(writes, (Writes{"Record three\r\n", "\r\n", "Comments:\r\n", "\r\n", "stored note\r\n", "\f"}))
            << "the stored line, not the one being edited";
        break;
    }
}

// Restricted stops the printout in an ordinary field but not in a comment line.
INSTANTIATE_TEST_SUITE_P(
    Fields, AltPKey,
    ::testing::Values(AltPCase{"Ordinary", 1, false, Printout::Screen},
                      AltPCase{"OrdinaryRestricted", 1, true, Printout::None},
                      AltPCase{"CommentLine", CommentLineMode, false, Printout::Comments},
                      AltPCase{"CommentLineRestricted", CommentLineMode, true, Printout::Comments}),
    [](const ::testing::TestParamInfo<AltPCase>& info) { return std::string(info.param.Name); });

TEST_F(PrintingTest, AltPOnAFailingPrinterShowsTheBoxAndTheEditGoesOn)
{
    FillScreenDots();
    FieldSetup setup;
    setup.Text = "Hello";
    setup.Mode = 2;
    ScreenState before;
    ScreenState after;
    BoxSeen box{};

    // The Enter is taken by the message box, not by the field, so stage 2 sees the edit with the
    // box gone, and "x" still replaces Hello as a first key.
    const FieldRun run = Edit(setup, {"", KeyAltP, "\r", "x"}, [&](size_t stage) {
        if (stage == 0) before = CaptureScreenState();
        if (stage == 1) box = ReadMessageBox();
        if (stage == 2) after = CaptureScreenState();
    });

    EXPECT_TRUE(box.Framed);
    EXPECT_EQ(box.Message, NotReadyHeading);
    EXPECT_EQ(LastIoStatus, IoPrinterNotOpen);
    EXPECT_EQ(ScreenStateDifference(before, after), "");
    EXPECT_FALSE(run.Ended);
    EXPECT_EQ(std::string(TextOf(run.Text)), "x");
}

}  // namespace
