/*
 * Runs the program from the title screen to its exit, and checks the title screen and the number
 * conversion on their own. Keys are queued beforehand or typed from the wait hook, which is called
 * when the program pauses or reads a key. Here a pause belongs to a round and a key read to the
 * prompt, so the hook can tell the two phases apart and steer the program. The exit code and the
 * state left behind are checked afterwards.
 */
#include "game/program_start.h"
#include "game/title_screen.h"
#include "tests/game/title_instructions.h"
#include "tests/game/game_fixture.h"

namespace {

class ProgramRun : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        ResetConsole();  // the screen as the program finds it, not the round's border
        // Tests that loop over answers call SetUp again, so the round tracking has to be reset
        // here too.
        inRound = false;
        rounds = 0;
    }
    // Runs the whole program; at the first pause of every round, onRound
    // runs (it should type the keys that end the round).
    int Run(const std::function<void()>& onRound)
    {
        // The flag makes a round count once, at its first pause, and the key read at the next
        // prompt clears it.
        HeadlessHost.WaitHook = [&](HeadlessWait kind, unsigned) {
            if (kind == HeadlessWait::Delay && !inRound) {
                inRound = true;
                ++rounds;
                onRound();
            }
            if (kind == HeadlessWait::KeyRead) inRound = false;
        };
        return RunHeadless(RunProgram);
    }
    bool inRound = false;
    int rounds = 0;
};

struct Cell {
    uint8_t Char, Attr;
};

// The title screen as it must look, built cell by cell from its description.
std::vector<Cell> ExpectedTitleScreen(bool monochrome)
{
    // All 80 by 25 cells start as blanks in the margin colour. Later steps paint over earlier
    // ones, so their order matters.
    std::vector<Cell> cells(2000, Cell{' ', 0x2E});
    // Columns and rows count from 1: (1, 1) is index 0 and (80, 25) is 24 * 80 + 79 = 1999.
    auto at = [&](int column, int row) -> Cell& { return cells[size_t((row - 1) * 80 + column - 1)]; };
    auto text = [&](int column, int row, std::string_view s, uint8_t attr) {
        for (char c : s) at(column++, row) = Cell{uint8_t(c), attr};
    };
    auto frame = [&](int left, int top, int right, int bottom, uint8_t attr) {
        for (int c = left; c <= right; ++c) at(c, top) = at(c, bottom) = Cell{205, attr};
        for (int r = top; r <= bottom; ++r) at(left, r) = at(right, r) = Cell{186, attr};
        // The corners come last because the lines above also write to them.
        at(left, top) = {201, attr};
        at(right, top) = {187, attr};
        at(left, bottom) = {200, attr};
        at(right, bottom) = {188, attr};
    };
    text(35, 1, "CRAWLYWOBBLERS 3", 0x2E);
    // This fill has to come before the inner frame, which it would otherwise wipe out.
    for (int r = 3; r <= 23; ++r)
        for (int c = 3; c <= 78; ++c) at(c, r) = {' ', 0x1E};
    frame(2, 2, 79, 24, monochrome ? 0x2F : 0x2E);
    frame(18, 5, 72, 21, monochrome ? 0x5F : 0x59);
    for (int r = 6; r <= 20; ++r)
        for (int c = 19; c <= 71; ++c) at(c, r) = {' ', 0x5B};
    for (int k = 0; k < 15; ++k) text(20, 6 + k, ExpectedInstructionLines[k], 0x5B);
    return cells;
}

// ASSERT leaves this function at the first wrong cell, so a shifted screen gives one message with
// its position instead of hundreds. The calling test still goes on.
void ExpectScreen(const std::vector<Cell>& expected)
{
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column) {
            const Cell& cell = expected[size_t((row - 1) * 80 + column - 1)];
            ASSERT_EQ(CharAt(column, row), cell.Char) << column << "," << row;
            ASSERT_EQ(AttrAt(column, row), cell.Attr) << column << "," << row;
        }
}

TEST_F(GameTest, TheTitleScreenCellForCellInColourAndInMonochrome)
{
    for (bool monochrome : {false, true}) {
        SetUp();
        HeadlessHost.Monochrome = monochrome;
        // Not zero beforehand, so the check below proves that drawing the title resets it.
        GameState.SlowDown = 9;
        DrawTitleScreen();
        ExpectScreen(ExpectedTitleScreen(monochrome));
        EXPECT_EQ(GameState.SlowDown, 0);
        EXPECT_EQ(SchemeBackground, 0);
        EXPECT_EQ(CurrentAttribute & 0xF0, 0x00) << "the background is black again";
        EXPECT_TRUE(HeadlessHost.CursorVisible);
        EXPECT_EQ(CurrentWindow().Left, 1);
    }
}

TEST(Conversion, SignsHexadecimalAndErrorPositions)
{
    // Code is 0 on success, otherwise the position, counted from 1, where the conversion stopped,
    // and Value is then 0. Input that ends too early reports one past its end, so a lone plus sign
    // gives 2. Leading blanks are accepted but a trailing one is an error. 32768 fails at its
    // fifth digit, because 3276 * 10 + 8 exceeds 32767.
    const struct {
        const char* Text;
        int16_t Value, Code;
    } cases[] = {{"07", 7, 0}, {"+9", 9, 0}, {"$F", 15, 0}, {"$f", 15, 0}, {"-1", -1, 0}, {"0", 0, 0},
                 {"-0", 0, 0}, {"$0", 0, 0}, {"  12", 12, 0}, {"-$A", -10, 0}, {"", 0, 1}, {"x", 0, 1},
                 {"1x", 0, 2}, {"+", 0, 2}, {"$", 0, 2}, {"-$", 0, 3}, {"$G", 0, 2}, {"1 ", 0, 2},
                 {"++1", 0, 2}, {"32767", 32767, 0}, {"-32768", -32768, 0}, {"32768", 0, 5}};
    for (const auto& c : cases) {
        // The value 99 is expected in no case, so both outputs must really be written.
        int16_t value = 99;
        int16_t code = 99;
        ConvertToInteger(c.Text, value, code);
        EXPECT_EQ(value, c.Value) << '"' << c.Text << '"';
        EXPECT_EQ(code, c.Code) << '"' << c.Text << '"';
    }
}

TEST_F(ProgramRun, EndingAnswersEndTheProgramWithTheScreenClearedInTheStartAttribute)
{
    // Enter alone, blanks and several spellings of zero end the program, and so does Escape, even
    // after digits.
    const std::string answers[] = {"\r", "0\r", "00\r", "+0\r", "-0\r", "$0\r", "  \r", "\x1b", "12\x1b"};
    for (const std::string& answer : answers) {
        SetUp();
        TypeKeys(answer);
        EXPECT_EQ(Run([] {}), 0) << answer;
        EXPECT_EQ(rounds, 0) << answer;
        for (int row = 1; row <= 25; ++row) ASSERT_EQ(RowChars(row), std::string(80, ' '));
        EXPECT_EQ(AttrAt(1, 1), 0x07);
        EXPECT_EQ(AttrAt(80, 25), 0x07);
        EXPECT_TRUE(HeadlessHost.CursorVisible);
    }
}

TEST_F(ProgramRun, RejectedAnswersBringThePromptBackWithEmptyAnswerCellsAndTheSameInsertMode)
{
    for (const char* rejected : {"25", "99", "-1", "1x", "x"}) {
        SetUp();
        std::string shownAfterRejection;
        bool insertAfterRejection = false;
        // This hook is used instead of the one in Run. An empty queue at a key read means that the
        // rejected answer is used up and the prompt is waiting again. The screen is recorded then,
        // and Enter ends the program.
        HeadlessHost.WaitHook = [&](HeadlessWait kind, unsigned) {
            if (kind != HeadlessWait::KeyRead) return;
            if (HeadlessHost.Keys.empty() && shownAfterRejection.empty()) {
                shownAfterRejection = RowChars(23, 30, 57);
                insertAfterRejection = Program.PromptInsertMode;
                TypeKeys("\r");
            }
        };
        // The zero byte and R are the Ins key, pressed first so that its mode has to survive the
        // rejection.
        TypeKeys(std::string("\0R", 2) + rejected + "\r");
        EXPECT_EQ(RunHeadless(RunProgram), 0);
        EXPECT_EQ(shownAfterRejection, "HOW MANY BUGS? (1 to 24)    ") << rejected;
        EXPECT_TRUE(insertAfterRejection) << "Ins holds until the title screen is drawn again";
    }
}

TEST_F(ProgramRun, APromptAnswerStartsARoundWithThatManyBugsAndEscapeReturnsToTheTitle)
{
    const std::pair<const char*, int> answers[] = {{"07\r", 7}, {"+9\r", 9}, {"$F\r", 15}, {"24\r", 24}, {"1\r", 1}};
    for (auto [answer, bugs] : answers) {
        SetUp();
        TypeKeys(answer);
        int bugsInRound = -1;
        bool borderKept = false;
        // The border is sampled during the round because the program clears the screen when it
        // ends.
        EXPECT_EQ(Run([&] {
                      bugsInRound = GameState.BugCount;
                      borderKept = RowChars(1, 35, 50) == "CRAWLYWOBBLERS 3" && CharAt(2, 2) == 201 &&
                                   CharAt(79, 24) == 188 && AttrAt(1, 12) == 0x2E && AttrAt(80, 25) == 0x2E;
                      // Escape leaves the round, and Enter at the next prompt ends the program.
                      TypeKeys("\x1b\r");
                  }),
                  0);
        EXPECT_EQ(bugsInRound, bugs) << answer;
        EXPECT_TRUE(borderKept) << "the title row, margins and frame stay during the round";
        EXPECT_EQ(rounds, 1);
    }
}

TEST_F(ProgramRun, EveryCycleDrawsTheTitleAnewWithSlowDownAndInsertModeReset)
{
    std::vector<std::pair<int, bool>> atPrompt;
    HeadlessHost.WaitHook = [&](HeadlessWait kind, unsigned) {
        // Three spaces raise SlowDown before Escape leaves the round, so a missing reset would
        // show at the next prompt.
        if (kind == HeadlessWait::Delay && HeadlessHost.Keys.empty()) TypeKeys("   \x1b");
        if (kind == HeadlessWait::KeyRead && HeadlessHost.Keys.empty()) {
            atPrompt.emplace_back(GameState.SlowDown, Program.PromptInsertMode);
            // The size already includes this prompt. The first two get Ins, 3 and Enter, the third
            // gets Enter alone, which makes two rounds between three prompts.
            TypeKeys(atPrompt.size() < 3 ? std::string("\0R3\r", 4) : std::string("\r"));
        }
    };
    EXPECT_EQ(RunHeadless(RunProgram), 0);
    ASSERT_EQ(atPrompt.size(), 3U);
    for (auto [slowDown, insertMode] : atPrompt) {
        EXPECT_EQ(slowDown, 0);
        EXPECT_FALSE(insertMode) << "Ins at one prompt is forgotten after the round";
    }
}

TEST_F(ProgramRun, CtrlBreakAtThePromptEndsWith255)
{
    // The break arrives while an answer is half typed, so the program has to end from within the
    // input and still show the cursor.
    TypeKeys("1");
    TypeBreak();
    EXPECT_EQ(RunHeadless(RunProgram), 255);
    EXPECT_TRUE(HeadlessHost.CursorVisible);
}

}  // namespace
