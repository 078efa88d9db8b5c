/*
 * Checks how a text field answers its keys: typing, deleting, moving by character and by word, and
 * ending the edit. Two tables give the starting text, the keys and the expected text or cursor;
 * their tests type the opening keys first and then watch which cells the last keys write. The
 * remaining tests cover ignored keys, what is shown on entry and on leaving, the limits of the
 * field's length, and the insert mode kept between fields. In the table tests the field starts at
 * column 11, so text index i stands at column 10 + i.
 */
#include "tests/support/case_names.h"
#include "tests/toolkit/editor/field_fixture.h"

namespace {

// In an ordinary field the first key typed may replace the whole text, while a comment line is
// amended from the first key on. The cases on plain editing use the comment mode, so that their
// keys act on the text as given.
constexpr uint8_t Ordinary = 1;
constexpr uint8_t Comment = CommentLineMode;
constexpr bool Overwrite = false;
constexpr bool Insert = true;

// The field starts at column 11 of row 5 and stays on that row; Screen and
// Written cover the twelve cells from the start cell.
struct EditCase {
    const char* Name;
    std::string Text;
    int16_t MaxLength;
    bool InsertMode;
    uint8_t Mode;
    std::string Before;
    std::string Key;
    std::string Result;
    int Cursor;          // the text index the cursor stands on
    // Dots are cells the field has not touched, while a cell given up by a shortened text shows as
    // a blank.
    std::string Screen;
    std::string Written; // by Key alone
    bool Changes;        // ChangesMade afterwards
};

// With "abcde" and a maximum of 5, inserting X at index 2 gives "aXbcd" and writes cells 2 to 5.
// The cursor cannot pass the last position of a full field, so typing there keeps replacing one
// character. Backspace at index 3 of "abcde" blanks index 2 without closing the gap, while Del
// there closes it and blanks the old last cell.
const EditCase EditCases[] = {
    {"OverwriteReplacesTheCharacterAndAdvances", "abc", 10, Overwrite, Comment, "", "X", "Xbc", 2,
     "Xbc.........", "x...........", true},
    {"OverwriteAfterTheTextExtendsIt", "ab", 10, Overwrite, Comment, KeyRight + KeyRight, "c", "abc", 4,
     "abc.........", "..x.........", true},
    {"OverwriteAtTheLastPositionReplacesTheLastCharacter", "abc", 3, Overwrite, Comment,
     KeyRight + KeyRight + "X", "Y", "abY", 3, "abY.........", "..x.........", true},
    {"OverwriteIntoAFieldOfTwoKeepsReplacingTheLast", "", 2, Overwrite, Comment, "12", "3", "13", 2,
     "13..........", ".x..........", true},
    {"InsertShiftsTheTailAndRewritesIt", "abc", 10, Insert, Comment, KeyRight, "X", "aXbc", 3,
     "aXbc........", ".xxx........", true},
    {"InsertIntoAFullFieldPushesTheLastCharacterOut", "abcde", 5, Insert, Comment, KeyRight, "X", "aXbcd",
     3, "aXbcd.......", ".xxxx.......", true},
    {"InsertAfterTheTextExtendsIt", "ab", 10, Insert, Comment, KeyRight + KeyRight, "c", "abc", 4,
     "abc.........", "..x.........", true},
    {"InsertAtTheLastPositionReplacesTheLastCharacter", "abc", 3, Insert, Comment,
     KeyRight + KeyRight + "X", "Y", "abY", 3, "abY.........", "..x.........", true},
    {"BackspaceInsideLeavesABlankAndKeepsTheLength", "abcde", 10, Overwrite, Comment,
     KeyRight + KeyRight, KeyBackspace, "a cde", 2, "a cde.......", ".x..........", true},
    {"BackspaceOnTheLastCharacterRemovesIt", "abc", 10, Overwrite, Comment, KeyRight + KeyRight,
     KeyBackspace, "ab", 2, "ab .........", "..x.........", true},
    {"BackspaceAfterTheTextRemovesTheLastCharacter", "abc", 10, Overwrite, Comment,
     Repeat(KeyRight, 3), KeyBackspace, "ab", 3, "ab .........", "..x.........", true},
    {"BackspaceInAFullFieldRemovesTheLastCharacter", "abc", 3, Overwrite, Comment, Repeat(KeyRight, 3),
     KeyBackspace, "ab", 2, "ab .........", "..x.........", true},
    {"BackspaceAfterReplacingTheLastOfTwo", "", 2, Overwrite, Comment, "123", KeyBackspace, "1", 1,
     "1 ..........", ".x..........", true},
    {"TypingAfterThatBackspaceOverwritesTheFirst", "", 2, Overwrite, Comment, "123" + KeyBackspace, "4", "4",
     2, "4 ..........", "x...........", true},
    {"BackspaceAtTheStartDoesNothing", "abc", 10, Overwrite, Comment, "", KeyBackspace, "abc", 1,
     "abc.........", "............", false},
    {"DelInsideClosesTheGapAndBlanksTheOldLastCell", "abcde", 10, Overwrite, Comment, KeyRight + KeyRight,
     KeyDel, "abde", 3, "abde .......", "..xxx.......", true},
    {"DelLeavingOneCharacterRewritesIt", "ab", 10, Overwrite, Comment, "", KeyDel, "b", 1, "b ..........",
     "xx..........", true},
    {"DelOnTheLastCharacterLeavesTheCursorAfterTheText", "abc", 10, Overwrite, Comment,
     KeyRight + KeyRight, KeyDel, "ab", 3, "ab .........", "..x.........", true},
    {"DelOfTheOnlyCharacterBlanksItsCell", "a", 10, Overwrite, Comment, "", KeyDel, "", 1, " ...........",
     "x...........", true},
    {"DelAfterTheTextDoesNothing", "abc", 10, Overwrite, Comment, Repeat(KeyRight, 3), KeyDel, "abc", 4,
     "abc.........", "............", false},
    {"DelOnAnEmptyTextDoesNothing", "", 10, Overwrite, Comment, "", KeyDel, "", 1, "............",
     "............", false},
    {"LeftAtTheStartDoesNothing", "abc", 10, Overwrite, Comment, "", KeyLeft, "abc", 1, "abc.........",
     "............", false},
    {"LeftMovesOneBack", "abc", 10, Overwrite, Comment, KeyRight + KeyRight, KeyLeft, "abc", 2,
     "abc.........", "............", false},
    {"RightStopsJustAfterTheText", "ab", 10, Overwrite, Comment, Repeat(KeyRight, 2), KeyRight, "ab", 3,
     "ab..........", "............", false},
    {"RightStopsOnTheLastCharacterOfAFullField", "abc", 3, Overwrite, Comment, Repeat(KeyRight, 2),
     KeyRight, "abc", 3, "abc.........", "............", false},
    {"InsKeepsTheCursorAndTheText", "abc", 10, Overwrite, Comment, KeyRight, KeyIns, "abc", 2,
     "abc.........", "............", false},
    {"TheFirstKeyReplacesTheText", "Hello", 10, Overwrite, Ordinary, "", "x", "x", 2, "x    .......",
     "xxxxx.......", true},
    {"TheFirstKeyReplacesTheTextInInsertModeToo", "Hello", 10, Insert, Ordinary, "", "x", "x", 2,
     "x    .......", "xxxxx.......", true},
    {"RightFirstAmendsTheTextInOverwriteMode", "Hello", 10, Overwrite, Ordinary, KeyRight, "x", "Hxllo", 3,
     "Hxllo.......", ".x..........", true},
    {"RightFirstAmendsTheTextInInsertMode", "Hello", 10, Insert, Ordinary, KeyRight, "x", "Hxello", 3,
     "Hxello......", ".xxxxx......", true},
    {"ACommentLineIsAmendedAtOnce", "Hello", 10, Overwrite, Comment, "", "x", "xello", 2, "xello.......",
     "x...........", true},
    {"BackspaceInsAndKeysThatDoNotActKeepTheFirstKey", "Hello", 10, Overwrite, Ordinary,
     KeyBackspace + KeyIns + KeyIns + KeyLeft + KeyF1 + KeyPgUp + KeyAltY + Ext(60) + "\x01\x7f\xff", "x",
     "x", 2, "x    .......", "xxxxx.......", true},
    {"CtrlLeftEndsTheFirstKeyWithoutMoving", "Hello", 10, Overwrite, Ordinary, KeyCtrlLeft, "x", "xello", 2,
     "xello.......", "x...........", true},
    {"CtrlRightEndsTheFirstKey", "Hello", 10, Overwrite, Ordinary, KeyCtrlRight, "x", "Hellox", 7,
     "Hellox......", ".....x......", true},
    {"DelEndsTheFirstKey", "Hello", 10, Overwrite, Ordinary, KeyDel, "x", "xllo", 2, "xllo .......",
     "x...........", true},
};

// GoogleTest picks this up when it reports a case, so the message shows the name instead of raw
// bytes.
void PrintTo(const EditCase& c, std::ostream* out) { *out << c.Name; }

class FieldEditing : public FieldTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(FieldEditing, LeavesTheTextTheCursorAndOnlyTheCellsItChanged)
{
    const EditCase& c = GetParam();
    FillScreenDots();
    FieldSetup setup;
    setup.Text = c.Text;
    setup.MaxLength = c.MaxLength;
    setup.InsertMode = c.InsertMode;
    setup.Mode = c.Mode;

    // Before and Key go in apart because only the writes made by Key are to be compared with
    // Written.
    const FieldRun run = EditWatchingLast(setup, c.Before, c.Key);

    EXPECT_FALSE(run.Ended);
    EXPECT_EQ(run.ExitCode, FieldExitNone);
    EXPECT_EQ(std::string(TextOf(run.Text)), c.Result);
    EXPECT_EQ(Console.CursorX, 10 + c.Cursor);
    EXPECT_EQ(Console.CursorY, 5);
    EXPECT_EQ(RowChars(5, 11, 10 + int(c.Screen.size())), c.Screen);
    EXPECT_EQ(Writes(5, 11, c.Written.size()), c.Written);
    EXPECT_EQ(RowChars(5, 1, 10), std::string(10, '.')) << "nothing before the field";
    EXPECT_EQ(RowChars(4) + RowChars(6), std::string(160, '.')) << "nothing above or below";
    EXPECT_EQ(ChangesMade, c.Changes);
    // Works as an exclusive or: the mode flips only when Key is Ins. Two Ins presses in Before
    // cancel out, so the case that has them still expects the starting mode.
    EXPECT_EQ(run.InsertMode, c.InsertMode != (c.Key == KeyIns)) << "the caller's variable";
}

INSTANTIATE_TEST_SUITE_P(Keys, FieldEditing, ::testing::ValuesIn(EditCases),
                         [](const auto& info) { return std::string(info.param.Name); });

struct WordCase {
    std::string Text;
    int16_t MaxLength;
    int From;  // the text index the cursor is taken to first
    std::string Keys;
    // The index the cursor ends on. The blanks after the last word have a stop of their own: in
    // "ab   " Ctrl-Left from 6 and from 4 both reach 3, just after the b.
    int Cursor;
};

// The rows fix what counts as a word: digits and the characters from 'A' to 'z', which take in
// '[', '_' and '`', while '@', '/' and '{', just outside those ranges, part words. In "hello,
// world" Ctrl-Right goes from 1 to 8, then to 13 after the text. With a maximum of 12 there is no
// position 13, and the cursor stays on 8.
const WordCase WordCases[] = {
    {"hello, world", 20, 1, KeyCtrlRight, 8},
    {"hello, world", 20, 1, KeyCtrlRight + KeyCtrlRight, 13},
    {"hello, world", 12, 1, KeyCtrlRight + KeyCtrlRight, 8},
    {"hello world   ", 20, 15, KeyCtrlLeft, 12},
    {"hello world   ", 20, 15, KeyCtrlLeft + KeyCtrlLeft, 7},
    {"hello world   ", 20, 15, Repeat(KeyCtrlLeft, 3), 1},
    {"hello world   ", 20, 1, KeyCtrlRight, 7},
    {"hello world   ", 20, 7, KeyCtrlRight, 12},
    {"a_b", 20, 1, KeyCtrlRight, 4},
    {"a_b", 3, 1, KeyCtrlRight, 1},
    {"a_b", 20, 4, KeyCtrlLeft, 1},
    {"a`b", 20, 1, KeyCtrlRight, 4},
    {"a[b", 20, 1, KeyCtrlRight, 4},
    {"a9b", 20, 1, KeyCtrlRight, 4},
    {"a b", 20, 1, KeyCtrlRight, 3},
    {"a-b", 20, 1, KeyCtrlRight, 3},
    {"a{b", 20, 1, KeyCtrlRight, 3},
    {"a@b", 20, 1, KeyCtrlRight, 3},
    {"a/b", 20, 4, KeyCtrlLeft, 3},
    {"", 20, 1, KeyCtrlRight, 1},
    {"", 20, 1, KeyCtrlLeft, 1},
    {"ab  ", 20, 1, KeyCtrlRight, 3},
    {"   ", 20, 1, KeyCtrlRight, 4},
    {"   ", 3, 1, KeyCtrlRight, 1},
    {"  ab", 20, 1, KeyCtrlRight, 3},
    {"ab cd", 20, 5, KeyCtrlLeft, 4},
    {"ab cd", 20, 4, KeyCtrlLeft, 1},
    {"ab cd", 20, 6, KeyCtrlLeft, 4},
    {"ab cd", 20, 2, KeyCtrlLeft, 1},
    {"ab   ", 20, 6, KeyCtrlLeft, 3},
    {"ab   ", 20, 4, KeyCtrlLeft, 3},
};

void PrintTo(const WordCase& c, std::ostream* out) { *out << "'" << c.Text << "' from " << c.From; }

class FieldWords : public FieldTest, public ::testing::WithParamInterface<WordCase> {};

TEST_P(FieldWords, MoveTheCursorByWordsWithoutWriting)
{
    const WordCase& c = GetParam();
    FillScreenDots();
    FieldSetup setup;
    setup.Text = c.Text;
    setup.MaxLength = c.MaxLength;

    const FieldRun run = EditWatchingLast(setup, Repeat(KeyRight, c.From - 1), c.Keys);

    EXPECT_EQ(Console.CursorX, 10 + c.Cursor);
    EXPECT_EQ(Console.CursorY, 5);
    EXPECT_EQ(std::string(TextOf(run.Text)), c.Text);
    EXPECT_EQ(Writes(5, 1, 80), std::string(80, '.'));
    EXPECT_FALSE(ChangesMade);
}

// Each case repeats a single key, and both keys have to be of the same length for the division to
// give the number of presses. The maximum and the start are in the name because some cases share a
// text and GoogleTest demands unique names.
INSTANTIATE_TEST_SUITE_P(Keys, FieldWords, ::testing::ValuesIn(WordCases), [](const auto& info) {
    const WordCase& c = info.param;
    const size_t presses = c.Keys.size() / KeyCtrlRight.size();
    const std::string key = c.Keys.substr(0, KeyCtrlRight.size()) == KeyCtrlRight ? "CtrlRight" : "CtrlLeft";
    return TextName(c.Text) + CaseName({{"Max", c.MaxLength}, {"From", c.From}, {key, long(presses)}});
});

TEST_F(FieldTest, TheWordKeysTakeTypingToTheWordTheyReach)
{
    FieldSetup setup;
    setup.Text = "hello, world";
    // Ctrl-Right goes to 8, where W replaces w and moves on to 9. The first Ctrl-Left returns to
    // 8, the second to 1, where H replaces h.
    const FieldRun run = Edit(setup, {KeyCtrlRight + "W" + KeyCtrlLeft + KeyCtrlLeft + "H"});
    EXPECT_EQ(std::string(TextOf(run.Text)), "Hello, World");
}

TEST_F(FieldTest, EveryOtherPlainKeyIsIgnored)
{
    FillScreenDots();
    FieldSetup setup;
    setup.Text = "abc";
    setup.Mode = 1;
    std::string ignored;
    for (int key = 1; key < 256; ++key) {
        // Backspace, Enter, Esc and the printable range 32 to 126 are left out as keys the field
        // may answer. Codes 127 to 255 stay in, so no character from the upper half of the code
        // page may enter the text.
        if (key == 8 || key == 13 || key == 27 || (key >= 32 && key <= 126)) continue;
        ignored += char(key);
    }
    // Right is typed first to put the cursor on index 2, column 12; from there a stray move either
    // way would show.
    const FieldRun run = EditWatchingLast(setup, KeyRight, ignored);
    EXPECT_FALSE(run.Ended);
    EXPECT_EQ(std::string(TextOf(run.Text)), "abc");
    EXPECT_EQ(Console.CursorX, 12);
    EXPECT_EQ(Writes(5, 1, 80), std::string(80, '.'));
    EXPECT_FALSE(ChangesMade);
}

TEST_F(FieldTest, EntryWritesTheTextInTheCurrentColoursAndShowsTheCursorOnItsFirstCell)
{
    FillScreenDots();
    FieldSetup setup;
    setup.Text = "abc";
    bool checked = false;
    Edit(setup, {""}, [&](size_t) {
        checked = true;
        EXPECT_EQ(RowChars(5, 10, 14), ".abc.");
        EXPECT_EQ(AttrAt(11, 5), FieldColours);
        EXPECT_EQ(AttrAt(13, 5), FieldColours);
        // The field is not padded: colouring ends with the text, so column 14 keeps the colours it
        // had.
        EXPECT_EQ(AttrAt(14, 5), PlainColours);
        EXPECT_EQ(Console.CursorX, 11);
        EXPECT_EQ(Console.CursorY, 5);
        EXPECT_TRUE(HeadlessHost.CursorVisible);
    });
    EXPECT_TRUE(checked);
}

TEST_F(FieldTest, LeavingHidesTheCursorWhereItStandsAndLeavesTheFieldShown)
{
    FieldSetup setup;
    setup.Text = "abc";
    setup.Mode = 1;
    // Down ends the edit. Two presses of Right first bring the cursor to column 13, so leaving it
    // in place can be told from sending it back to the start.
    const FieldRun run = Edit(setup, {KeyRight + KeyRight + KeyDown});
    EXPECT_TRUE(run.Ended);
    EXPECT_FALSE(HeadlessHost.CursorVisible);
    EXPECT_EQ(Console.CursorX, 13);
    EXPECT_EQ(RowChars(5, 11, 13), "abc");
}

struct ClampCase {
    int16_t MaxLength;
    int Kept;
};

void PrintTo(const ClampCase& c, std::ostream* out) { *out << c.MaxLength; }

class FieldMaxLength : public FieldTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(FieldMaxLength, IsTakenAsOneTo255)
{
    const ClampCase& c = GetParam();
    FillScreenDots();
    FieldSetup setup;
    setup.MaxLength = c.MaxLength;
    // From the top left corner the longest field, 255 characters, wraps over four rows and ends at
    // column 15 of row 4.
    setup.Column = 1;
    setup.Row = 1;
    std::string typed;
    for (int i = 0; i < 300; ++i) typed += char('!' + i % 90);

    const FieldRun run = Edit(setup, {typed + KeyRight});

    ASSERT_EQ(run.Text.Length, c.Kept);
    // With a maximum of 2 the text is the first character typed and the last: everything between
    // went through position 2 in turn.
    EXPECT_EQ(std::string(TextOf(run.Text)), typed.substr(0, size_t(c.Kept - 1)) + typed.back())
        << "the last position takes every further character";
    EXPECT_EQ(CursorColumn(), (c.Kept - 1) % 80 + 1) << "the cursor stays on the last position";
    EXPECT_EQ(CursorRow(), (c.Kept - 1) / 80 + 1);
    EXPECT_EQ(CharAt((c.Kept - 1) % 80 + 1, (c.Kept - 1) / 80 + 1), uint8_t(typed.back()));
    EXPECT_EQ(CharAt(c.Kept % 80 + 1, c.Kept / 80 + 1), '.') << "nothing written past the field";
}

// Zero and negative lengths are raised to 1, and lengths above 255 are cut to 255, the most a text
// with a one-byte length can hold. 254 and 255 sit at that edge.
INSTANTIATE_TEST_SUITE_P(Lengths, FieldMaxLength,
                         ::testing::Values(ClampCase{0, 1}, ClampCase{-5, 1}, ClampCase{1, 1}, ClampCase{2, 2},
                                           ClampCase{254, 254}, ClampCase{255, 255}, ClampCase{300, 255},
                                           ClampCase{32767, 255}),
                         [](const auto& info) { return CaseName({{"Max", info.param.MaxLength}}); });

TEST_F(FieldTest, InsKeepsItsModeInTheCallersVariableForTheNextField)
{
    bool insertMode = false;
    ShortString first = MakeString("abc");
    uint8_t exitCode = 0;
    MoveCursor(1, 1);
    // EditField is called directly here, so the keys must be queued beforehand, the closing Enter
    // included.
    TypeKeys(KeyIns + KeyEnter);
    EditField(first, 3, 10, insertMode, false, exitCode, 0, 1);
    EXPECT_TRUE(insertMode);

    ShortString second = MakeString("xyz");
    MoveCursor(1, 2);
    // Right makes this an amendment rather than a replacement, and Q is then inserted before y;
    // had the mode been lost, the text would be "xQz".
    TypeKeys(KeyRight + "Q" + KeyEnter);
    EditField(second, 3, 10, insertMode, false, exitCode, 0, 1);
    EXPECT_EQ(std::string(TextOf(second)), "xQyz");
    EXPECT_EQ(RowChars(2, 1, 4), "xQyz");
    EXPECT_TRUE(insertMode);
}

}  // namespace
