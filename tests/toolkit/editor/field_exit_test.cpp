#include "tests/support/case_names.h"
#include "tests/toolkit/editor/field_fixture.h"
#include "tests/toolkit/screen/dialog_fixture.h"
#include "toolkit/comments/record_data.h"

namespace {

constexpr int Goes = -1;  // the edit goes on
constexpr int Asks = -2;  // a question or a message box comes first; tested on its own

struct ExitCase {
    const char* Name;
    std::string Key;
    // Ordinary field, restricted ordinary field, comment line, restricted
    // comment line.
    int Outcome[4];
};

const ExitCase ExitCases[] = {
    {"Enter", KeyEnter, {FieldExitDown, FieldExitNone, FieldExitDown, FieldExitNone}},
    {"Escape", KeyEscape, {FieldExitLeave, FieldExitLeave, FieldExitPageUp, FieldExitPageUp}},
    {"Up", KeyUp, {FieldExitUp, Goes, FieldExitUp, Goes}},
    {"Down", KeyDown, {FieldExitDown, Goes, FieldExitDown, Goes}},
    {"Home", KeyHome, {FieldExitHome, Goes, FieldExitHome, Goes}},
    {"End", KeyEnd, {FieldExitEnd, Goes, FieldExitEnd, Goes}},
    {"F8", KeyF8, {FieldExitLeave, Goes, FieldExitLeave, Goes}},
    {"F10", KeyF10, {FieldExitSave, Goes, FieldExitSave, Goes}},
    {"PgUp", KeyPgUp, {Goes, Goes, FieldExitPageUp, FieldExitPageUp}},
    {"PgDn", KeyPgDn, {Goes, Goes, FieldExitPageDown, FieldExitPageDown}},
    {"AltY", KeyAltY, {Goes, Goes, FieldExitDeleteLine, FieldExitDeleteLine}},
    {"AltN", KeyAltN, {Goes, Goes, FieldExitInsertLine, FieldExitInsertLine}},
    {"F6", KeyF6, {Asks, Goes, Asks, Goes}},
    {"F1", KeyF1, {Goes, Goes, Goes, Goes}},
    {"F4", KeyF4, {Asks, Goes, Asks, Goes}},
    {"AltP", KeyAltP, {Asks, Goes, Asks, Asks}},
    {"F2", Ext(60), {Goes, Goes, Goes, Goes}},
    {"ScanZero", Ext(0), {Goes, Goes, Goes, Goes}},
    {"Scan255", Ext(255), {Goes, Goes, Goes, Goes}},
};

void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.Name; }

class FieldExitKey : public FieldTest, public ::testing::WithParamInterface<ExitCase> {};

// With ChangesMade clear, so that Escape asks nothing.
TEST_P(FieldExitKey, EndsTheEditOrLetsItGoOnInEveryMode)
{
    const ExitCase& c = GetParam();
    for (int kind = 0; kind < 4; ++kind) {
        const bool restricted = kind % 2 == 1;
        const bool commentLine = kind >= 2;
        const int outcome = c.Outcome[kind];
        if (outcome == Asks) continue;
        SCOPED_TRACE(std::string(commentLine ? "comment line" : "ordinary field") +
                     (restricted ? ", restricted" : ""));
        ResetProgramState();
        FillScreenDots();
        FieldSetup setup;
        setup.Text = "Hello";
        setup.Restricted = restricted;
        setup.Mode = commentLine ? CommentLineMode : 1;

        const FieldRun run = Edit(setup, {c.Key, "x"});

        if (outcome == Goes) {
            EXPECT_FALSE(run.Ended);
            EXPECT_EQ(run.ExitCode, FieldExitNone);
            EXPECT_EQ(std::string(TextOf(run.Text)), commentLine ? "xello" : "x")
                << "the first key still replaces an ordinary field's text";
            EXPECT_EQ(Console.CursorX, 12);
            EXPECT_TRUE(ChangesMade);
            continue;
        }
        EXPECT_TRUE(run.Ended);
        EXPECT_EQ(run.ExitCode, outcome);
        const bool emptied = restricted && !commentLine && c.Key == KeyEscape;
        EXPECT_EQ(std::string(TextOf(run.Text)), emptied ? "" : "Hello");
        EXPECT_EQ(RowChars(5, 11, 15), "Hello") << "the field stays shown";
        EXPECT_EQ(Console.CursorX, 11) << "the cursor stays where it was";
        EXPECT_FALSE(HeadlessHost.CursorVisible);
        EXPECT_EQ(ChangesMade, commentLine && (c.Key == KeyAltY || c.Key == KeyAltN))
            << "only deleting or inserting a comment line counts as a change";
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, FieldExitKey, ::testing::ValuesIn(ExitCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FieldTest, RestrictedEscapeEmptiesTheTextButLeavesWhatWasTypedShown)
{
    FieldSetup setup;
    setup.MaxLength = 2;
    setup.Restricted = true;
    setup.Mode = 1;
    const FieldRun run = Edit(setup, {"12" + KeyEscape});
    EXPECT_TRUE(run.Ended);
    EXPECT_EQ(run.ExitCode, FieldExitLeave);
    EXPECT_EQ(run.Text.Length, 0);
    EXPECT_EQ(RowChars(5, 11, 12), "12");
}

TEST_F(FieldTest, RestrictedEnterKeepsTheTextAndTheNeutralCode)
{
    FieldSetup setup;
    setup.MaxLength = 2;
    setup.Restricted = true;
    setup.Mode = 1;
    const FieldRun run = Edit(setup, {"12" + KeyEnter});
    EXPECT_TRUE(run.Ended);
    EXPECT_EQ(run.ExitCode, FieldExitNone);
    EXPECT_EQ(std::string(TextOf(run.Text)), "12");
}

TEST_F(FieldTest, EscapeWithChangesAsksNothingInACommentLineOrARestrictedField)
{
    FieldSetup setup;
    setup.Text = "abc";
    setup.Mode = CommentLineMode;
    ChangesMade = true;
    FieldRun run = Edit(setup, {KeyEscape});
    EXPECT_TRUE(run.Ended);
    EXPECT_EQ(run.ExitCode, FieldExitPageUp);
    EXPECT_EQ(std::string(TextOf(run.Text)), "abc");

    setup.Mode = 1;
    setup.Restricted = true;
    run = Edit(setup, {KeyEscape});
    EXPECT_TRUE(run.Ended);
    EXPECT_EQ(run.ExitCode, FieldExitLeave);
    EXPECT_EQ(run.Text.Length, 0);
    EXPECT_TRUE(ChangesMade) << "Escape never clears it";
}

TEST_F(FieldTest, PgDnInAnOrdinaryFieldLeavesTheColoursBlackOnLightGrey)
{
    CommentBlock block{};
    CommentBuffer = &block;
    FieldSetup setup;
    setup.Text = "abc";
    setup.Mode = 1;
    const FieldRun run = Edit(setup, {KeyRight + KeyPgDn + KeyF8 + "x" + KeyEnter});
    EXPECT_EQ(std::string(TextOf(run.Text)), "axc") << "the edit went on where it was";
    EXPECT_EQ(AttrAt(12, 5), 0x70);
    EXPECT_EQ(AttrAt(11, 5), FieldColours) << "nothing is redrawn";
    EXPECT_EQ(CurrentAttribute, 0x70);

    setup.Restricted = true;
    CurrentAttribute = FieldColours;
    Edit(setup, {KeyPgDn + KeyEnter});
    EXPECT_EQ(CurrentAttribute, FieldColours);
}

class FieldQuestion : public DialogTest {};

struct SaveCase {
    char Answer;
    uint8_t ExitCode;
};

void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.Answer; }

class FieldSaveQuestion : public DialogTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(FieldSaveQuestion, EscapeAfterAChangeAsksWhetherToSave)
{
    FillScreenDots();
    FieldSetup setup;
    setup.Text = "abc";
    setup.Mode = 1;
    ScreenState beforeEscape;
    bool asked = false;
    const FieldRun run = Edit(setup, {"x", KeyEscape, std::string(1, GetParam().Answer)}, [&](size_t stage) {
        if (stage == 0) beforeEscape = CaptureScreenState();
        if (stage != 1) return;
        asked = true;
        EXPECT_EQ(RowChars(11, 27, 39), "Save changes?");
        EXPECT_FALSE(HeadlessHost.CursorVisible);
    });
    EXPECT_TRUE(asked);
    EXPECT_TRUE(run.Ended);
    EXPECT_EQ(run.ExitCode, GetParam().ExitCode);
    EXPECT_EQ(std::string(TextOf(run.Text)), "x");
    EXPECT_EQ(ScreenStateDifference(beforeEscape, CaptureScreenState()), "");
}

INSTANTIATE_TEST_SUITE_P(Answers, FieldSaveQuestion,
                         ::testing::Values(SaveCase{'y', FieldExitSave}, SaveCase{'Y', FieldExitSave},
                                           SaveCase{'n', FieldExitLeave}, SaveCase{'N', FieldExitLeave}),
                         [](const auto& info) { return "Answer" + TextName(std::string(1, info.param.Answer)); });

TEST_F(FieldQuestion, EscapeWithChangesMadeBeforeTheEditAsksToo)
{
    ChangesMade = true;
    FieldSetup setup;
    setup.Text = "abc";
    setup.Mode = 1;
    const FieldRun run = Edit(setup, {KeyEscape, "y"});
    EXPECT_TRUE(run.Ended);
    EXPECT_EQ(run.ExitCode, FieldExitSave);
    EXPECT_EQ(std::string(TextOf(run.Text)), "abc");
}

TEST_F(FieldQuestion, HelpInsideSaveChangesShowsTheTopicOfTheFieldsMode)
{
    WriteNumberedHelpFile(10);
    FieldSetup setup;
    setup.Mode = 3;
    bool helped = false;
    const FieldRun run = Edit(setup, {"x", KeyEscape, KeyF1, " ", "n"}, [&](size_t stage) {
        if (stage != 2) return;
        helped = true;
        EXPECT_EQ(RowChars(4, 1, 15), "Page of topic 3");
    });
    EXPECT_TRUE(helped);
    EXPECT_TRUE(run.Ended);
    EXPECT_EQ(run.ExitCode, FieldExitLeave);
}

class FieldDeleteQuestion : public DialogTest, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(FieldDeleteQuestion, F6AnsweredNoLeavesTheFieldAsItWas)
{
    FillScreenDots();
    FieldSetup setup;
    setup.Text = "Hello";
    setup.Mode = GetParam();
    ScreenState beforeF6;
    bool asked = false;
    bool back = false;
    const FieldRun run = Edit(setup, {"", KeyF6, "n", "x"}, [&](size_t stage) {
        if (stage == 0) beforeF6 = CaptureScreenState();
        if (stage == 1) {
            asked = true;
            EXPECT_EQ(RowChars(11, 27, 54), "Delete Record: Are you Sure?");
        }
        if (stage == 2) {
            back = true;
            EXPECT_EQ(ScreenStateDifference(beforeF6, CaptureScreenState()), "");
            EXPECT_TRUE(HeadlessHost.CursorVisible);
        }
    });
    EXPECT_TRUE(asked);
    EXPECT_TRUE(back);
    EXPECT_FALSE(run.Ended);
    EXPECT_EQ(run.ExitCode, FieldExitNone);
    EXPECT_EQ(std::string(TextOf(run.Text)), GetParam() == CommentLineMode ? "xello" : "x")
        << "the first key is as it was";
}

TEST_P(FieldDeleteQuestion, F6AnsweredYesEndsTheEditToDeleteTheRecord)
{
    WriteNumberedHelpFile(10);
    FieldSetup setup;
    setup.Text = "Hello";
    setup.Mode = GetParam();
    bool helped = false;
    const FieldRun run = Edit(setup, {KeyF6, KeyF1, " ", "Y"}, [&](size_t stage) {
        if (stage != 1) return;
        helped = true;
        EXPECT_EQ(RowChars(4, 1, 15), "Page of topic 5");
    });
    EXPECT_TRUE(helped);
    EXPECT_TRUE(run.Ended);
    EXPECT_EQ(run.ExitCode, FieldExitDeleteRecord);
    EXPECT_EQ(std::string(TextOf(run.Text)), "Hello");
}

INSTANTIATE_TEST_SUITE_P(Modes, FieldDeleteQuestion, ::testing::Values(uint8_t{1}, CommentLineMode),
                         [](const auto& info) {
                             return std::string(info.param == CommentLineMode ? "CommentLine" : "OrdinaryField");
                         });

// Every facility draws for the whole screen as its window; the edit must go
// on in the field's own window, at the field's own cell.
struct FacilityCase {
    const char* Name;
    uint8_t Mode;
    bool CommentBlockGiven;
    bool Changed;        // ChangesMade before the key
    std::string Keys;    // the key and what its dialog is answered with
    bool Ends;
};

const FacilityCase FacilityCases[] = {
    {"PasteWithoutAClipboard", 1, false, false, KeyF4 + KeyEnter, false},
    {"PasteFromACommentLine", CommentLineMode, false, false, KeyF4 + KeyEnter, false},
    {"DeleteRecordAnsweredNo", 1, false, false, KeyF6 + "n", false},
    {"PrintTheScreen", 1, false, false, KeyAltP + KeyEnter, false},
    {"PrintTheComments", CommentLineMode, false, false, KeyAltP + KeyEnter, false},
    {"CommentPages", 1, true, false, KeyPgDn + KeyF8, false},
    {"SaveChanges", 1, false, true, KeyEscape + "n", true},
};

void PrintTo(const FacilityCase& c, std::ostream* out) { *out << c.Name; }

class FieldFacilityWindow : public DialogTest, public ::testing::WithParamInterface<FacilityCase> {};

TEST_P(FieldFacilityWindow, GivesTheEditItsWindowAndCellBack)
{
    const FacilityCase& c = GetParam();
    CommentBlock block{};
    if (c.CommentBlockGiven) CommentBuffer = &block;
    ChangesMade = c.Changed;
    FillScreenDots();
    FieldSetup setup;
    setup.Window = WindowCorners{21, 6, 40, 10};
    setup.Text = "abc";
    setup.Mode = c.Mode;
    setup.Column = 3;
    setup.Row = 2;
    ScreenState before;
    const FieldRun run = Edit(setup, {KeyRight, c.Keys + "x"}, [&](size_t stage) {
        if (stage == 0) before = CaptureScreenState();
    });

    EXPECT_EQ(run.Ended, c.Ends);
    const WindowCorners window = CurrentWindow();
    EXPECT_EQ(window.Left, 21);
    EXPECT_EQ(window.Top, 6);
    EXPECT_EQ(window.Right, 40);
    EXPECT_EQ(window.Bottom, 10);
    if (c.Ends) {
        EXPECT_EQ(Console.CursorX, 24) << "where the edit stood";
        EXPECT_EQ(Console.CursorY, 7);
        EXPECT_EQ(ScreenStateDifference(before, CaptureScreenState()), "");
        return;
    }
    EXPECT_EQ(std::string(TextOf(run.Text)), "axc");
    ScreenState wanted = before;
    wanted.Cells[size_t(CellOffset(24, 7))] = 'x';
    wanted.Cells[size_t(CellOffset(24, 7) + 1)] = CurrentAttribute;
    wanted.CursorX = 25;
    wanted.Attribute = CurrentAttribute;
    EXPECT_EQ(ScreenStateDifference(wanted, CaptureScreenState()), "") << "the character lands on its field cell";
}

INSTANTIATE_TEST_SUITE_P(Keys, FieldFacilityWindow, ::testing::ValuesIn(FacilityCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
