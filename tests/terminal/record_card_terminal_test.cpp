// The toolkit's example host in a real terminal emulator: a card edited and
// saved, the comment pages over it and the card back cell for cell, a screen
// printout in the printout file byte for byte, the clipboard pasted, "Save
// changes?" with the field's help page, and a record deleted.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/terminal/cp437_expected.h"
#include "tests/terminal/pty_session.h"
#include "tests/terminal/terminal_checks.h"

namespace {

// Drives the example host with the bytes a terminal sends for each key and judges it by the
// emulated screen, the printout file and the way it ends. The fixture gives each test a new
// folder, makes it the current directory and starts the host there, so the folder must exist
// before the host does. A test then alternates between sending keys and waiting for the screen
// they should lead to, because the host draws in its own time. Snapshots of all cells show whether
// a page or message laid over the card gives it back unchanged. Two derived fixtures replace the
// setup to make the printer fail, by a file size limit and by a full pipe.
constexpr std::string_view KeyF1 = "\x1bOP";
constexpr std::string_view KeyF2 = "\x1bOQ";
constexpr std::string_view KeyF4 = "\x1bOS";
constexpr std::string_view KeyF6 = "\x1b[17~";
constexpr std::string_view KeyF8 = "\x1b[19~";
constexpr std::string_view KeyF10 = "\x1b[21~";
constexpr std::string_view KeyPageDown = "\x1b[6~";
constexpr std::string_view KeyDown = "\x1b[B";
constexpr std::string_view KeyAltP = "\x1bp";
// A lone ESC is also the first byte of the sequences above, so the tests wait for its effect
// before they send another key.
constexpr std::string_view KeyEscape = "\x1b";

constexpr std::string_view BrowseKeys = "Enter=edit card   F8=next card   F2=search terms on/off   Esc=quit";
constexpr std::string_view EditKeys = "Up/Dn/Home/End F8=next F10=save Esc F6=delete PgDn=notes F4=paste AltP=print";
constexpr std::string_view QuestionKeys = "Y=yes   N=no   F1=help";
// Rows and columns count from 1, as in the emulator; these are the places where the host draws the
// card's fields and messages.
constexpr int FieldColumn = 16;
constexpr int NameRow = 5;
constexpr int CompanyRow = 7;
constexpr int ActionRow = 18;

// The no-break space counts as blank too: code page 437 has one, at 255, and it looks just like a
// space.
bool IsBlank(char32_t glyph) { return glyph == U' ' || glyph == U'\u00A0'; }

// A blank shows no foreground, so the host need not send one for it.
bool SameCell(const VtermCell& a, const VtermCell& b)
{
    // Background and reverse are compared for blanks as well, since both can be seen without a
    // glyph.
    if (a.Glyph != b.Glyph || a.Background != b.Background || a.Reverse != b.Reverse) return false;
    return IsBlank(a.Glyph) || (a.Foreground == b.Foreground && a.Bold == b.Bold);
}

// The code page 437 byte a terminal glyph stands for; ASCII first, so a
// blank is 32.
char Cp437Of(char32_t glyph)
{
    // A box-drawing glyph such as the double horizontal line is found at 205 and returned as the
    // byte \xCD, the same char value that a string literal holds.
    for (int code = 32; code < 256; ++code)
        if (Cp437Expected[code] == glyph) return char(code);
    // The pictures at codes 1 to 31 come second; code 0 is never returned, and a glyph found in
    // neither range becomes "?".
    for (int code = 1; code < 32; ++code)
        if (Cp437Expected[code] == glyph) return char(code);
    return '?';
}

class RecordCardTerminalTest : public ::testing::Test {
protected:
    // Destroyed only after TearDown has run, so in a test that ends without Quit the folder is
    // removed before the session goes.
    PtySession Session;
    std::filesystem::path Directory;
    std::filesystem::path StartDirectory;

    // Each test runs the host in a folder of its own holding the help file,
    // so the printout file is the test's alone.
    void SetUp() override
    {
        MakeFolder();
        StartHost();
    }

    void MakeFolder()
    {
        // mkdtemp writes the real name over the six X characters in place, so it needs a writable
        // string, and pattern holds the folder's path afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "crawly-record-card-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Directory = pattern;
        std::filesystem::copy_file(CRAWLY_RECORD_CARD_HELP, Directory / "quarro.hlp");
        // Remembered before the change of directory, which affects the whole test process and has
        // to be undone in TearDown.
        StartDirectory = std::filesystem::current_path();
        std::filesystem::current_path(Directory);
    }

    // limits: shell commands that set the host's limits first ("ulimit ...; ").
    void StartHost(const std::string& limits = "")
    {
        PtyOptions options;
        options.Program = CRAWLY_RECORD_CARD;
        if (!limits.empty()) {
            options.Program = "/bin/sh";
            // The argument after the script becomes $0. exec then puts the host in the shell's
            // place, so the host runs under the limits, and the exit code or signal reported is
            // its own rather than a shell's.
            options.Arguments = {"-c", limits + "exec \"$0\"", CRAWLY_RECORD_CARD};
        }
        StartPty(Session, options);
        // The full key line on the bottom row is the sign that the host has drawn its card; keys
        // are sent only after that.
        ASSERT_TRUE(WaitUntil(Session, [&] { return Text(25, 1, 80) == Padded(BrowseKeys, 80); })) << Text(25, 1, 80);
    }

    void TearDown() override
    {
        // Leaves the folder before removing it, so that the process is not left in a directory
        // that no longer exists.
        std::filesystem::current_path(StartDirectory);
        std::error_code ignored;
        // With an error code, a failed removal does not throw and so does not fail the test.
        std::filesystem::remove_all(Directory, ignored);
    }

    // Fills up with spaces, or cuts text that is longer than width. Comparing padded text also
    // proves that nothing older is left behind it: "Ada Berg" padded to 40 does not match while
    // the end of a longer name still stands there.
    static std::string Padded(std::string_view text, size_t width)
    {
        std::string padded(text);
        padded.resize(width, ' ');
        return padded;
    }

    std::string Text(int row, int first, int last) const { return Session.Screen->RowText(row, first, last); }
    bool Shows(int row, int column, std::string_view text) const { return ShowsText(Session, row, column, text); }
    // The result must be used: a test that went on after a missed screen would send its next keys
    // into the wrong state.
    [[nodiscard]] bool Press(std::string_view keys, int row, int column, std::string_view text)
    {
        return PressAndSee(Session, keys, row, column, text);
    }

    // Goes row by row over a fixed 80 by 25 screen, so the cell at column, row has the index (row
    // - 1) * 80 + column - 1; column 1 of row 2 is 80. Differences relies on this order.
    std::vector<VtermCell> Snapshot() const
    {
        std::vector<VtermCell> cells;
        for (int row = 1; row <= 25; ++row)
            for (int column = 1; column <= 80; ++column) cells.push_back(Session.Screen->CellAt(column, row));
        return cells;
    }
    // Lists differing cells as "column,row" pairs, cut to 200 characters for a failure message. An
    // empty result means the same picture, which is how the waits use it. The cursor is not
    // compared.
    std::string Differences(const std::vector<VtermCell>& expected) const
    {
        std::string differences;
        for (int row = 1; row <= 25; ++row)
            for (int column = 1; column <= 80; ++column)
                if (!SameCell(Session.Screen->CellAt(column, row), expected[size_t((row - 1) * 80 + column - 1)]))
                    differences += std::to_string(column) + "," + std::to_string(row) + " ";
        return differences.substr(0, 200);
    }

    // Binary mode keeps each CR LF as written. A file that does not exist yet reads as empty, so a
    // test can wait on the size before the host has created it.
    std::string Printout() const
    {
        std::ifstream input(Directory / "printout.txt", std::ios::binary);
        return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
    }

    // The card shown is the one whose Name field reads name.
    [[nodiscard]] bool ShowsCard(int number, int count, std::string_view name) const
    {
        // The text ends at column 79: "Card 1 of 3" has 11 characters and so starts at column 69.
        const std::string position = "Card " + std::to_string(number) + " of " + std::to_string(count);
        return Shows(1, 80 - int(position.size()), position) && Shows(NameRow, FieldColumn, Padded(name, 40));
    }

    // Call this only while browsing, where Escape quits; during an edit the same key can bring up
    // a question instead. The host has to exit by itself with code 0, and the terminal is checked
    // after that.
    void Quit()
    {
        SendBytes(Session, KeyEscape);
        ASSERT_TRUE(WaitForEnd(Session));
        EXPECT_TRUE(Session.Status.Exited);
        EXPECT_EQ(Session.Status.ExitCode, 0);
        ExpectTerminalRestored(Session, "after Escape");
    }
};

TEST_F(RecordCardTerminalTest, AnEditedCardIsSavedAndTheCommentPagesPutItBack)
{
    EXPECT_TRUE(ShowsCard(1, 3, "Ada Lindqvist"));
    // The search terms are switched on here because the colour check on the comment page needs a
    // highlighted hit.
    ASSERT_TRUE(Press(KeyF2, 17, 6, "Search terms tea, invoice, harbour are highlighted"));
    ASSERT_TRUE(Press("\r", 25, 1, EditKeys));
    ASSERT_TRUE(Press("Ada Berg", NameRow, FieldColumn, Padded("Ada Berg", 40))) << "the first key replaces the text";
    EXPECT_TRUE(Session.Screen->CursorVisible());
    // Taken with the edit already typed, so the later comparison also shows that the comment pages
    // did not lose it.
    const std::vector<VtermCell> card = Snapshot();

    ASSERT_TRUE(Press(KeyPageDown, 1, 1, "Quarro! Card 1 Comments: Ada Berg")) << Text(1, 1, 80);
    EXPECT_TRUE(Shows(1, 75, "Pg.1"));
    EXPECT_TRUE(Shows(4, 1, Padded("Met at the spring tea fair.", 80)));
    EXPECT_TRUE(Shows(7, 1, "Prefers calls in the morning."));
    // Line 1 is being edited, and the editor writes it afresh; the lines
    // below it show their hits.
    for (int column = 1; column <= 7; ++column)
        EXPECT_EQ(Session.Screen->CellAt(column, 6).Background, 7) << "the hit \"invoice\" at column " << column;
    // "invoice" fills columns 1 to 7, so column 8 is the first cell after it and must be back to
    // the page's own background.
    EXPECT_EQ(Session.Screen->CellAt(8, 6).Background, TerminalColourOf(1));

    ASSERT_TRUE(Press(KeyPageDown, 1, 75, "Pg.2"));
    EXPECT_TRUE(Shows(4, 1, "Deliveries go to the harbour office, gate 3."));
    EXPECT_TRUE(Shows(7, 1, "Next visit: after the summer."));
    // Escape on page 2 leads to page 1 first; only the second one goes back to the card.
    ASSERT_TRUE(Press(KeyEscape, 1, 75, "Pg.1"));
    SendBytes(Session, KeyEscape);
    ASSERT_TRUE(WaitUntil(Session, [&] { return Differences(card).empty(); }))
        << "the card comes back as it was: " << Differences(card);

    ASSERT_TRUE(Press(KeyF10, ActionRow, 6, "Saved: Ada Berg"));
    EXPECT_TRUE(ShowsCard(2, 3, "Bruno Castellane")) << "F10 goes on to the next card";
    EXPECT_TRUE(Shows(25, 1, BrowseKeys));
    SendBytes(Session, KeyF8);
    ASSERT_TRUE(WaitUntil(Session, [&] { return ShowsCard(3, 3, "Chidi Okafor"); }));
    // F8 on the last card wraps round to the first, which is how the test gets back to the record
    // it saved.
    SendBytes(Session, KeyF8);
    ASSERT_TRUE(WaitUntil(Session, [&] { return ShowsCard(1, 3, "Ada Berg"); })) << "the edit was kept";
    Quit();
}

TEST_F(RecordCardTerminalTest, AltPPrintsTheScreenIntoThePrintoutFileAndF4PastesTheClipboard)
{
    EXPECT_FALSE(std::filesystem::exists(Directory / "printout.txt")) << "no printout file before a printout";
    ASSERT_TRUE(Press("\r", 25, 1, EditKeys));
    // Built from the screen before Alt-P is sent. The heading takes the place of screen rows 1 to
    // 3; rows 4 to 25 follow at their full width of 80, trailing blanks included.
    std::string expected = "\r\n\r\n\r\n\r\nQuarro!\r\n\r\n";
    for (int row = 4; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) expected += Cp437Of(Session.Screen->CellAt(column, row).Glyph);
        expected += "\r\n";
    }
    expected += "\r\n\f";
    // Guards the expectation itself: if the frame's glyphs had not been found in the table they
    // would be "?" here.
    ASSERT_NE(expected.find("\xC8\xCD\xCD"), std::string::npos) << "the frame prints as its own codes";

    SendBytes(Session, KeyAltP);
    ASSERT_TRUE(WaitUntil(Session, [&] { return Printout().size() >= expected.size(); }));
    // The wait ends as soon as enough bytes are there; the extra time lets any surplus bytes
    // arrive, so that the exact comparison can catch them.
    PumpFor(Session, 100);
    EXPECT_EQ(Printout(), expected);

    const std::vector<VtermCell> card = Snapshot();
    ASSERT_TRUE(Press(KeyF4, 11, 27, "Clipboard Pasted"));
    EXPECT_TRUE(Shows(13, 27, "Enter to Continue"));
    SendBytes(Session, "\r");
    // The card must look as before, since the pasted text goes to the comment page, which is
    // opened next.
    ASSERT_TRUE(WaitUntil(Session, [&] { return Differences(card).empty(); })) << Differences(card);

    ASSERT_TRUE(Press(KeyPageDown, 4, 1, Padded("Pasted from the clipboard:", 80)));
    EXPECT_TRUE(Shows(5, 1, "Call before delivering."));
    EXPECT_TRUE(Shows(6, 1, Padded("Closed on Mondays.", 80)));
    EXPECT_TRUE(Shows(7, 1, std::string(80, ' '))) << "the old fourth line is gone";

    ASSERT_TRUE(Press(KeyAltP, 1, 75, "Pg.1"));
    const std::string comments = "Card 1\r\nAda Lindqvist\r\nComments:\r\n\r\nPasted from the clipboard:\r\n"
                                 "Call before delivering.\r\nClosed on Mondays.\r\n\f";
    // The second printout follows the first in the same file, so both sizes are added. This wait
    // also makes sure the file is long enough for the substr below.
    ASSERT_TRUE(WaitUntil(Session, [&] { return Printout().size() >= expected.size() + comments.size(); }));
    PumpFor(Session, 100);
    EXPECT_EQ(Printout().substr(expected.size()), comments) << "the comment printout is appended";
}

TEST_F(RecordCardTerminalTest, EscapeAsksSaveChangesWhoseF1ShowsTheFieldsHelpPageAndNoDropsTheEdit)
{
    ASSERT_TRUE(Press("\r", 25, 1, EditKeys));
    SendBytes(Session, KeyDown);
    // The field that holds the cursor decides which help page F1 shows later, so the move is
    // confirmed before anything is typed.
    ASSERT_TRUE(WaitUntil(Session, [&] {
        return Session.Screen->CursorRow() == CompanyRow && Session.Screen->CursorColumn() == FieldColumn;
    }));
    ASSERT_TRUE(Press("Acme", CompanyRow, FieldColumn, Padded("Acme", 40)));
    ASSERT_TRUE(Press(KeyEscape, 11, 26, " Save changes?"));
    // The key line is waited for separately, so that the snapshot below holds the finished
    // question and not a half-drawn screen.
    EXPECT_TRUE(WaitUntil(Session, [&] { return Text(25, 1, 80) == Padded(QuestionKeys, 80); }))
        << "the key line shows the question's keys: " << Text(25, 1, 80);
    const std::vector<VtermCell> question = Snapshot();

    ASSERT_TRUE(Press(KeyF1, 2, 30, "Quarro! Help System:    Menu Menu")) << Text(2, 1, 80);
    EXPECT_TRUE(Shows(4, 1, Padded("The Company field: the firm the person works for.", 80)));
    EXPECT_TRUE(Shows(25, 20, "Press any key to continue..."));
    // This key only closes the help page; the question must still be there unanswered, which the
    // "n" below depends on.
    SendBytes(Session, "x");
    ASSERT_TRUE(WaitUntil(Session, [&] { return Differences(question).empty(); })) << Differences(question);

    ASSERT_TRUE(Press("n", ActionRow, 6, "Changes dropped: Ada Lindqvist"));
    EXPECT_TRUE(ShowsCard(2, 3, "Bruno Castellane"));
    // Both keys go out in one write, and the host has to take them apart: from card 2 to 3, then
    // round to 1.
    SendBytes(Session, std::string(KeyF8) + std::string(KeyF8));
    ASSERT_TRUE(WaitUntil(Session, [&] { return ShowsCard(1, 3, "Ada Lindqvist"); }));
    EXPECT_TRUE(Shows(CompanyRow, FieldColumn, Padded("Harbour Tea Importers", 40))) << "the edit was dropped";
    Quit();
}

TEST_F(RecordCardTerminalTest, F6AnsweredYesDeletesTheRecord)
{
    ASSERT_TRUE(Press("\r", 25, 1, EditKeys));
    ASSERT_TRUE(Press(KeyF6, 11, 26, " Delete Record: Are you Sure?"));
    EXPECT_TRUE(WaitUntil(Session, [&] { return Text(25, 1, 80) == Padded(QuestionKeys, 80); })) << Text(25, 1, 80);
    // Checked at full width, so that nothing of the question's key line may remain. The record
    // must survive a No before the second F6 deletes it.
    ASSERT_TRUE(Press("n", 25, 1, Padded(EditKeys, 80))) << "No goes back to the edit and its keys";
    ASSERT_TRUE(Press(KeyF6, 11, 26, " Delete Record: Are you Sure?"));
    ASSERT_TRUE(Press("y", ActionRow, 6, "Deleted: Ada Lindqvist"));
    // The count falls to 2 and the following record moves up to become card 1.
    EXPECT_TRUE(ShowsCard(1, 2, "Bruno Castellane"));
    SendBytes(Session, KeyF8);
    ASSERT_TRUE(WaitUntil(Session, [&] { return ShowsCard(2, 2, "Chidi Okafor"); }));
    SendBytes(Session, KeyF8);
    ASSERT_TRUE(WaitUntil(Session, [&] { return ShowsCard(1, 2, "Bruno Castellane"); }))
        << "two cards are left";
    Quit();
}

// A paste as large as both comment pages, 42 lines of 80 with their line
// ends, arrives whole: Enter on line 21 stays on it, so lines 22 to 42 are
// each typed over line 21 in turn, and the last one stands there.
TEST_F(RecordCardTerminalTest, APasteOfBothCommentPagesWorthOfLinesArrivesWhole)
{
    ASSERT_TRUE(Press("\r", 25, 1, EditKeys));
    ASSERT_TRUE(Press(KeyPageDown, 1, 75, "Pg.1"));
    std::vector<std::string> lines;
    // These are the bracketed paste markers, which let a program tell pasted text from typed keys;
    // the matching end marker follows the last line.
    std::string paste = "\x1b[200~";
    for (int line = 1; line <= 42; ++line) {
        std::string text = "Pasted line " + std::to_string(line) + " ";
        while (text.size() < 80) text += char('a' + (text.size() + size_t(line)) % 26);
        lines.push_back(text);
        paste += text + "\r\n";
    }
    paste += "\x1b[201~";
    // Only output from here on is searched for the bell, which would tell of dropped input.
    const size_t outputBefore = Session.Output.size();
    SendBytes(Session, paste);
    ASSERT_TRUE(WaitUntil(Session, [&] { return Shows(24, 1, lines[41]); })) << Text(24, 1, 80);
    for (int line = 1; line <= 20; ++line) EXPECT_TRUE(Shows(line + 3, 1, lines[size_t(line - 1)])) << "line " << line;
    EXPECT_EQ(Session.Output.find('\a', outputBefore), std::string::npos) << "nothing was dropped";
}

// A Ctrl-C pasted with the text is text: the field gets what was pasted
// around it, and the program goes on.
TEST_F(RecordCardTerminalTest, APastedCtrlCIsTextAndTheEditGoesOn)
{
    ASSERT_TRUE(Press("\r", 25, 1, EditKeys));
    // The literal is split after \x03 because a hex escape takes every hex digit that follows, and
    // "c" and "d" are hex digits.
    ASSERT_TRUE(Press("\x1b[200~ab\x03" "cd\x1b[201~", NameRow, FieldColumn, Padded("abcd", 40)))
        << Text(NameRow, FieldColumn, FieldColumn + 39);
    ASSERT_TRUE(Press(KeyF10, ActionRow, 6, "Saved: abcd"));
    EXPECT_FALSE(Session.Status.Ended);
    Quit();
}

// Past the limit set on the size of the files it writes, a program is ended
// by SIGXFSZ unless it holds the signal back; to the host the printout file
// at that limit is a printer that fails, and the edit goes on. The shell's
// limit counts blocks of 512 bytes.
class SizeLimitedPrinterTest : public RecordCardTerminalTest {
protected:
    void SetUp() override
    {
        MakeFolder();
        // The text must end in "&&", as StartHost appends the exec: the host then starts only if
        // both limits were set. The core limit of 0 keeps a host ended by SIGXFSZ from leaving a
        // core file.
        StartHost("ulimit -c 0 && ulimit -f 1 && ");
    }
};

TEST_F(SizeLimitedPrinterTest, APrintoutCutShortByTheFileSizeLimitIsReportedAndTheEditGoesOn)
{
    ASSERT_TRUE(Press("\r", 25, 1, EditKeys));
    const std::vector<VtermCell> card = Snapshot();
    SendBytes(Session, KeyAltP);
    // Also ends when the host does, so a host killed by the signal is reported at once instead of
    // after the full timeout.
    ASSERT_TRUE(WaitUntil(Session, [&] {
        return FindText(*Session.Screen, "Printer not ready").Column != 0 || Session.Status.Ended;
    })) << "a row of the screen failed to print";
    ASSERT_FALSE(Session.Status.Ended) << "ended by " << strsignal(Session.Status.Signal);
    // A whole printout has 1826 bytes. The 19 bytes up to the first row and six rows of 82 make
    // 511, so the limit falls one byte into the seventh row.
    EXPECT_EQ(Printout().size(), 512u) << "the printout up to the limit of one block";
    EXPECT_EQ(Printout().substr(0, 17), "\r\n\r\n\r\n\r\nQuarro!\r\n");
    SendBytes(Session, "\r");
    ASSERT_TRUE(WaitUntil(Session, [&] { return Differences(card).empty(); })) << "the card is back: "
                                                                              << Differences(card);
    ASSERT_TRUE(Press("x", NameRow, FieldColumn, Padded("x", 40))) << "the edit goes on";
    ASSERT_TRUE(Press(KeyEscape, 11, 26, " Save changes?"));
    ASSERT_TRUE(Press("n", 25, 1, BrowseKeys));
    Quit();
}

// The printout file is a pipe whose reader stops reading, so the printer
// takes nothing once the pipe is full.
class StalledPrinterTest : public RecordCardTerminalTest {
protected:
    // The pipe's read end, held open but never read; -1 until SetUp has opened it, which TearDown
    // checks.
    int Reader = -1;

    void SetUp() override
    {
        MakeFolder();
        ASSERT_EQ(mkfifo("printout.txt", 0600), 0);
        // Without O_NONBLOCK this open would wait for a writer, and the host that writes starts
        // only afterwards. O_CLOEXEC keeps the host from inheriting a read end of its own.
        Reader = open("printout.txt", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(Reader, 0);
        StartHost();
    }

    void TearDown() override
    {
        if (Reader >= 0) close(Reader);
        RecordCardTerminalTest::TearDown();
    }

    // Asks how many bytes wait in the pipe without taking them out, so measuring makes no room for
    // the printer.
    int Unread() const
    {
        int bytes = 0;
        ioctl(Reader, FIONREAD, &bytes);
        return bytes;
    }

    bool ShowsPrinterMessage() const { return FindText(*Session.Screen, "Printer not ").Column != 0; }
};

// 4 empty lines, "Quarro!", an empty line, 22 rows of 80 and an empty line,
// each with CR LF, and the form feed.
constexpr int ScreenPrintoutBytes = 4 * 2 + 9 + 2 + 22 * 82 + 2 + 1;

TEST_F(StalledPrinterTest, APrinterThatTakesNothingIsNotReadyAndCtrlCEndsTheWaitForIt)
{
    ASSERT_TRUE(Press("\r", 25, 1, EditKeys));
    bool stalled = false;
    // The pipe's capacity is not assumed: the loop prints until one print stalls, and 1000 only
    // bounds it. A pipe of 65536 bytes, for example, has room for at most 35 printouts (63910
    // bytes).
    for (int print = 1; print <= 1000 && !stalled; ++print) {
        const int before = Unread();
        SendBytes(Session, KeyAltP);
        ASSERT_TRUE(WaitUntil(Session, [&] {
            // Set inside the condition so that the result outlives the wait and ends the loop. A
            // print that went out whole adds exactly ScreenPrintoutBytes; one that went out in
            // part matches neither case until the message appears.
            stalled = ShowsPrinterMessage();
            return stalled || Unread() == before + ScreenPrintoutBytes;
        })) << "print " << print << " neither went out whole nor failed";
    }
    ASSERT_TRUE(stalled) << "the pipe never filled";
    SendBytes(Session, "\r");
    ASSERT_TRUE(WaitUntil(Session, [&] { return !ShowsPrinterMessage(); })) << "Enter closes the message";
    EXPECT_TRUE(Shows(25, 1, EditKeys));

    // Nothing has been read from the pipe, so it is still full and this print has to wait, which
    // is when Ctrl-C arrives.
    SendBytes(Session, KeyAltP);
    SendBytes(Session, "\x03");
    ASSERT_TRUE(WaitForEnd(Session));
    // The host must end through its own exit, with code 255, and not be killed by a signal, so
    // that it can still put the terminal back.
    EXPECT_TRUE(Session.Status.Exited);
    EXPECT_EQ(Session.Status.ExitCode, 255);
    ExpectTerminalRestored(Session, "after Ctrl-C");
}

}  // namespace
