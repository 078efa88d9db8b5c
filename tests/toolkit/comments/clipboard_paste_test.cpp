/*
 * Checks that pasting the clipboard replaces a whole two-page comment block, first by calling
 * PasteClipboard directly and then by pressing F4 inside a field edit. The fixture points the
 * global CommentBuffer at a block of its own, filled with old text, and a test that wants a
 * clipboard to exist sets ClipboardCount itself. Direct calls go through Paste, which also
 * compares the screen before and after. The F4 tests hand Edit a list of key strings, called
 * stages, and take their snapshots in its callback between them.
 */
#include "toolkit/comments/clipboard_paste.h"

#include <cstring>
#include <string>
#include <vector>

#include "tests/toolkit/comments/message_watch.h"
#include "tests/toolkit/editor/field_fixture.h"
#include "tests/toolkit/screen/dialog_fixture.h"
#include "toolkit/comments/record_data.h"

namespace {

using Lines = std::vector<std::string>;

const std::string FullClipLine(80, 'C');

// Clipboard line i as the tests fill it: line 2 uses all 80 characters.
std::string ClipText(int i) { return i == 2 ? FullClipLine : "clip " + std::to_string(i); }

// The 42 lines, page 1 first.
Lines BlockLines(const CommentBlock& block)
{
    Lines lines;
    for (const auto& page : block.Pages)
        for (const CommentLine& line : page) lines.emplace_back(TextOf(line));
    return lines;
}

class ClipboardTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // The paste gets no block as an argument; it writes wherever this pointer leads, so the
        // block has to live as long as the test.
        CommentBuffer = &block;
        // Every slot gets a text of its own, from "old 1.1" to "old 2.21", so a line that a paste
        // left behind can be recognised.
        for (int page = 0; page < 2; ++page)
            for (int line = 0; line < 21; ++line)
                AssignText(block.Pages[page][line], "old " + std::to_string(page + 1) + "." + std::to_string(line + 1));
        // All clipboard lines get text, not just those a test will count, so text beyond
        // ClipboardCount is there to be pasted by mistake.
        for (int i = 1; i <= ClipboardLineCount; ++i) AssignText(ClipboardLine(i), ClipText(i));
        FillScreenPattern();
        MoveCursor(70, 20);
        CurrentAttribute = 0x4F;
    }

    // Pastes with the flag starting as changed; the screen, attribute, cursor
    // and window must be as before.
    std::vector<BoxSeen> Paste(bool& changed)
    {
        const ScreenState before = CaptureScreenState();
        std::vector<BoxSeen> boxes = RunClosingBoxes([&] { PasteClipboard(changed); });
        EXPECT_EQ(ScreenStateDifference(before, CaptureScreenState()), "");
        return boxes;
    }

    CommentBlock block{};
};

TEST_F(ClipboardTest, WithoutAClipboardOnlyTheMessageShowsWithTheCursorHidden)
{
    const Lines original = BlockLines(block);
    // Both starting values are needed: with one alone, a paste that forced the flag to that value
    // would pass.
    for (const bool changedBefore : {false, true}) {
        SCOPED_TRACE(changedBefore ? "changed before" : "unchanged before");
        bool changed = changedBefore;
        const std::vector<BoxSeen> boxes = Paste(changed);
        EXPECT_EQ(MessagesOf(boxes), Lines{"No clipboard currently"});
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_FALSE(boxes[0].CursorVisible) << "hidden while the box waits";
        EXPECT_TRUE(HeadlessHost.CursorVisible) << "and shown again after it";
        EXPECT_EQ(changed, changedBefore) << "the flag is left alone";
        EXPECT_EQ(BlockLines(block), original);
    }
}

TEST_F(ClipboardTest, APasteReplacesTheWholeBlockAndCanBeRepeated)
{
    for (const int count : {1, 25, 42}) {
        SCOPED_TRACE(std::to_string(count) + " clipboard lines");
        // Called again by hand because the paste for the previous count has overwritten the old
        // text.
        SetUp();
        ClipboardCount = uint8_t(count);
        const std::vector<CommentLine> clipboardBefore(RecordData.Clipboard, RecordData.Clipboard + ClipboardLineCount);
        // The slots as pages see them: page 1 first, then page 2.
        Lines expected;
        // With 25 counted lines, slots 26 to 42 are expected empty although the clipboard holds
        // text there.
        for (int i = 1; i <= 42; ++i) expected.push_back(i <= count ? ClipText(i) : "");

        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE("paste " + std::to_string(round));
            bool changed = false;
            HeadlessHost.CursorVisible = true;
            const std::vector<BoxSeen> boxes = Paste(changed);
            EXPECT_EQ(MessagesOf(boxes), Lines{"Clipboard Pasted"});
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_TRUE(boxes[0].CursorVisible) << "the cursor is not hidden for this message";
            EXPECT_TRUE(changed);
            EXPECT_EQ(BlockLines(block), expected);
            EXPECT_EQ(ClipboardCount, count);
            EXPECT_EQ(std::memcmp(RecordData.Clipboard, clipboardBefore.data(), sizeof RecordData.Clipboard), 0)
                << "the clipboard stays as it was";
        }
    }
}

TEST_F(ClipboardTest, TwentyFiveLinesFillPageOneAndTheTopOfPageTwo)
{
    ClipboardCount = 25;
    bool changed = false;
    Paste(changed);
    EXPECT_EQ(std::string(TextOf(block.Pages[0][20])), "clip 21");
    EXPECT_EQ(std::string(TextOf(block.Pages[1][0])), "clip 22");
    EXPECT_EQ(std::string(TextOf(block.Pages[1][3])), "clip 25");
    EXPECT_EQ(block.Pages[1][4].Length, 0);
    EXPECT_EQ(block.Pages[1][20].Length, 0);
}

struct F4Case {
    const char* Name;
    uint8_t Mode;
    bool Restricted;
    bool Pastes;
};

class F4Key : public ClipboardTest, public ::testing::WithParamInterface<F4Case> {};

// A comment line's edit ends after a paste, for the comment pages to show
// what was pasted; any other field's edit goes on.
TEST_P(F4Key, PastesInEveryUnrestrictedField)
{
    const F4Case& c = GetParam();
    FillScreenDots();
    ClipboardCount = 2;
    const Lines original = BlockLines(block);
    FieldSetup setup;
    setup.Text = "Hello";
    setup.Mode = c.Mode;
    setup.Restricted = c.Restricted;
    const bool ends = c.Pastes && c.Mode == CommentLineMode;
    ScreenState before;
    ScreenState after;
    BoxSeen box{};
    // Starts as the wrong answer, so the check below fails if no snapshot is ever taken.
    bool changedAfterKey = !c.Pastes;

    // Enter, sent as "\r", is only needed to close the message box; in a restricted field no box
    // opens and the next key goes straight to the field.
    const std::vector<std::string> stages =
        c.Pastes ? std::vector<std::string>{"", KeyF4, "\r", "x"} : std::vector<std::string>{"", KeyF4, "x"};
    // The stage just before "x" is typed: 2 of the four stages, 1 of the three.
    const size_t afterStage = stages.size() - 2;
    const FieldRun run = Edit(setup, stages, [&](size_t stage) {
        if (stage == 0) before = CaptureScreenState();
        if (stage == 1) box = ReadMessageBox();
        if (stage != afterStage) return;
        after = CaptureScreenState();
        changedAfterKey = ChangesMade;
    });
    // When the edit ends with the paste it does not wait for "x", so the state is taken after Edit
    // has returned.
    if (ends) {
        after = CaptureScreenState();
        changedAfterKey = ChangesMade;
    }

    EXPECT_EQ(box.Framed, c.Pastes);
    if (c.Pastes) {
        EXPECT_EQ(box.Message, "Clipboard Pasted");
    }
    ScreenState wanted = before;
    if (ends) wanted.Attribute = after.Attribute;  // the edit has ended
    EXPECT_EQ(ScreenStateDifference(wanted, after), "") << "the field is not redrawn and needs not be";
    EXPECT_EQ(changedAfterKey, c.Pastes) << "a paste sets ChangesMade";
    if (c.Pastes) {
        Lines expected(42, "");
        expected[0] = ClipText(1);
        expected[1] = ClipText(2);
        EXPECT_EQ(BlockLines(block), expected);
    } else {
        EXPECT_EQ(BlockLines(block), original);
    }
    EXPECT_EQ(run.Ended, ends);
    EXPECT_EQ(run.ExitCode, ends ? FieldExitPasted : FieldExitNone);
    // An ended edit never sees "x". Otherwise it overwrites the first letter of a comment line,
    // but replaces the whole text of an ordinary field when it is the first character typed.
    const std::string text = ends ? "Hello" : c.Mode == CommentLineMode ? "xello" : "x";
    EXPECT_EQ(std::string(TextOf(run.Text)), text);
}

INSTANTIATE_TEST_SUITE_P(Fields, F4Key,
                         ::testing::Values(F4Case{"Ordinary", 1, false, true},
                                           F4Case{"OrdinaryRestricted", 1, true, false},
                                           F4Case{"CommentLine", CommentLineMode, false, true},
                                           F4Case{"CommentLineRestricted", CommentLineMode, true, false}),
                         [](const ::testing::TestParamInfo<F4Case>& info) { return std::string(info.param.Name); });

TEST_F(ClipboardTest, F4WithoutAClipboardTellsSoAndChangesNothing)
{
    FillScreenDots();
    const Lines original = BlockLines(block);
    FieldSetup setup;
    setup.Text = "Hello";
    setup.Mode = 4;
    ScreenState before;
    ScreenState after;
    BoxSeen box{};
    // Both flags start opposite to what is expected, so they prove that the stage 2 snapshot was
    // taken.
    bool changedAfterKey = true;
    bool cursorAfterKey = false;

    const FieldRun run = Edit(setup, {"", KeyF4, "\r", "x"}, [&](size_t stage) {
        if (stage == 0) before = CaptureScreenState();
        if (stage == 1) box = ReadMessageBox();
        if (stage != 2) return;
        after = CaptureScreenState();
        changedAfterKey = ChangesMade;
        cursorAfterKey = HeadlessHost.CursorVisible;
    });

    EXPECT_EQ(box.Message, "No clipboard currently");
    EXPECT_FALSE(box.CursorVisible);
    EXPECT_TRUE(cursorAfterKey);
    EXPECT_FALSE(changedAfterKey);
    EXPECT_EQ(ScreenStateDifference(before, after), "");
    EXPECT_EQ(BlockLines(block), original);
    // The message counts as no typing: "x" is still the first character and replaces all of
    // "Hello".
    EXPECT_EQ(std::string(TextOf(run.Text)), "x");
}

}  // namespace
