// The game itself in a real terminal: the title screen cell for cell, the
// bug-count prompt's answers, the screen of a round, every way out with its
// exit status, and the terminal given back as it was found.

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tests/terminal/pty_session.h"
#include "tests/terminal/terminal_checks.h"
#include "tests/terminal/title_screen_expected.h"

namespace {

// What a round keeps and adds: the title row and frame, a black playfield
// whose bugs and walls come and go, and the status texts. The borer's notice
// comes and goes on its own, so its cells are left out.
ExpectedScreen RoundScreen()
{
    ExpectedScreen screen = TitleScreen();
    Fill(screen, 3, 3, 78, 23, ColourWhite, ColourBlack);
    for (int row = 3; row <= 23; ++row)
        for (int column = 3; column <= 78; ++column) screen.At(column, row).Check = CheckBackground;
    for (int column = 10; column <= 21; ++column) screen.At(column, 1).Check = CheckNothing;
    Put(screen, 60, 1, "WALL OFF", ColourWhite, ColourGreen);
    Put(screen, 3, 25, "ESCAPE to Exit", ColourWhite, ColourGreen);
    Put(screen, 57, 25, "Spray left: ", ColourYellow, ColourGreen);
    Put(screen, 70, 25, "15", ColourWhite, ColourGreen);
    return screen;
}

bool IsBlank(char32_t glyph) { return glyph == U' ' || glyph == U'\u00A0'; }

bool IsBugGlyph(char32_t glyph)
{
    return glyph == U'x' || glyph == U'\u25C4' || glyph == U'\u03A9' || glyph == U'+' || glyph == U'o';
}

// A blank's foreground cannot be seen, so the writer owes none.
bool Matches(const VtermCell& cell, const ExpectedCell& expected)
{
    if (expected.Check == CheckNothing) return true;
    if (cell.Background != TerminalColourOf(expected.Background) || cell.Reverse) return false;
    if (expected.Check == CheckBackground) return true;
    if (IsBlank(expected.Glyph)) return IsBlank(cell.Glyph);
    return cell.Glyph == expected.Glyph && cell.Foreground == TerminalColourOf(expected.Foreground) &&
           !cell.Bold && !cell.Blink && !cell.Underline;
}

std::string Describe(const VtermCell& cell)
{
    return "'" + Utf8Of(cell.Glyph) + "' fg " + std::to_string(cell.Foreground) + " bg " +
           std::to_string(cell.Background) + (cell.Bold ? " bold" : "") + (cell.Blink ? " blink" : "") +
           (cell.Reverse ? " reverse" : "") + (cell.Underline ? " underline" : "");
}

class GameTerminalTest : public ::testing::Test {
public:
    PtySession Session;
    int OriginColumn = 1;   // terminal cell of the game's screen cell (1, 1)
    int OriginRow = 1;

    void StartGame(int columns = ScreenColumns, int rows = ScreenRows, PtyAnswers answers = PtyAnswers::Attributes)
    {
        PtyOptions options;
        options.Program = CRAWLY_GAME;
        options.Columns = columns;
        options.Rows = rows;
        options.Answers = answers;
        StartPty(Session, options);
    }

    VtermCell Cell(int column, int row) const
    {
        return Session.Screen->CellAt(OriginColumn + column - 1, OriginRow + row - 1);
    }

    std::string Text(int row, int first, int last) const
    {
        return Session.Screen->RowText(OriginRow + row - 1, OriginColumn + first - 1, OriginColumn + last - 1);
    }

    bool CursorAt(int column, int row) const
    {
        return Session.Screen->CursorColumn() == OriginColumn + column - 1 &&
               Session.Screen->CursorRow() == OriginRow + row - 1;
    }

    // The first cells that differ, "" when none.
    std::string Differences(const ExpectedScreen& expected) const
    {
        std::string differences;
        int count = 0;
        for (int row = 1; row <= ScreenRows; ++row) {
            for (int column = 1; column <= ScreenColumns; ++column) {
                const VtermCell cell = Cell(column, row);
                const ExpectedCell& want = expected.At(column, row);
                if (Matches(cell, want)) continue;
                if (++count > 8) return differences + "...";
                differences += std::to_string(column) + "," + std::to_string(row) + ": " + Describe(cell) +
                               ", want '" + Utf8Of(want.Glyph) + "' fg " +
                               std::to_string(TerminalColourOf(want.Foreground)) + " bg " +
                               std::to_string(TerminalColourOf(want.Background)) + "; ";
            }
        }
        return differences;
    }

    bool PromptWaiting() const
    {
        return Session.Screen->AltScreen() && Session.Screen->CursorVisible() && CursorAt(AnswerColumn, PromptRow);
    }

    // The whole title screen, with the cursor waiting in the first answer cell.
    [[nodiscard]] bool WaitForTitleScreen()
    {
        const ExpectedScreen title = TitleScreen();
        return WaitUntil(Session, [&] { return PromptWaiting() && Differences(title).empty(); });
    }

    int BugsShown() const
    {
        int bugs = 0;
        for (int row = 3; row <= 23; ++row)
            for (int column = 3; column <= 78; ++column) bugs += IsBugGlyph(Cell(column, row).Glyph) ? 1 : 0;
        return bugs;
    }

    // The round's screen with the cursor hidden and, once every bug has had its
    // first turn, that many bugs on the playfield.
    [[nodiscard]] bool WaitForRound(int bugs)
    {
        const ExpectedScreen round = RoundScreen();
        return WaitUntil(Session, [&] {
            return !Session.Screen->CursorVisible() && BugsShown() == bugs && Differences(round).empty();
        });
    }

    // Types an answer and waits until the answer cells show it.
    [[nodiscard]] bool TypeAnswer(std::string_view answer)
    {
        SendBytes(Session, answer);
        const std::string shown = std::string(answer) + std::string(2 - answer.size(), ' ');
        return WaitUntil(Session, [&] { return Text(PromptRow, AnswerColumn, AnswerColumn + 1) == shown; });
    }

    // A round of bugs at a terminal that speaks the keyboard protocol, once
    // the program has turned the protocol on.
    [[nodiscard]] bool StartRoundWithTheProtocol(int bugs)
    {
        StartGame(ScreenColumns, ScreenRows, PtyAnswers::KeyboardProtocol);
        if (!WaitForTitleScreen()) return false;
        if (!WaitUntil(Session, [&] { return KeyboardProtocolDepth(Session.Output) == 1; })) return false;
        if (!TypeAnswer(std::to_string(bugs))) return false;
        SendBytes(Session, "\r");
        return WaitForRound(bugs);
    }

    // The protocol's Escape at the title screen ends the program with 0 and
    // the terminal as it was.
    void EndAtTheTitleScreenWithTheProtocol()
    {
        SendBytes(Session, "\x1b[27u");
        ASSERT_TRUE(WaitForEnd(Session));
        EXPECT_EQ(Session.Status.ExitCode, 0) << "Escape at the prompt ends the program";
        ExpectTerminalRestored(Session, "after Escape at the prompt");
    }

    std::string ScreenText() const
    {
        std::string text;
        for (int row = 1; row <= Session.Screen->Rows(); ++row) text += Session.Screen->RowText(row) + "\n";
        return text;
    }
};

bool LastFrameIsBlank(const PtySession& session)
{
    const auto lastFrame = ScreenBeforeLeaving(session);
    for (int row = 1; row <= lastFrame->Rows(); ++row) {
        if (lastFrame->RowText(row).find_first_not_of(' ') != std::string::npos) return false;
    }
    return true;
}

TEST_F(GameTerminalTest, TheTitleScreenShowsCellForCellWithTheCursorInTheAnswer)
{
    StartGame();
    ASSERT_TRUE(WaitForTitleScreen()) << Differences(TitleScreen()) << "\n" << ScreenText();
    EXPECT_EQ(Session.Screen->CursorShape(), 2) << "an underline cursor";
    EXPECT_TRUE(Session.Screen->AltScreen());
}

TEST_F(GameTerminalTest, WrongAnswersAreIgnoredRoundsStartAndEndAndAnEmptyAnswerQuits)
{
    StartGame();
    ASSERT_TRUE(WaitForTitleScreen()) << Differences(TitleScreen());
    for (const char* wrong : {"25", "x"}) {
        SCOPED_TRACE(wrong);
        ASSERT_TRUE(TypeAnswer(wrong));
        SendBytes(Session, "\r");
        ASSERT_TRUE(WaitUntil(Session, [&] { return Text(PromptRow, AnswerColumn, AnswerColumn + 1) == "  "; }));
        PumpFor(Session, 300);
        EXPECT_EQ(Differences(TitleScreen()), "") << "no message and no round";
        EXPECT_TRUE(PromptWaiting());
    }
    for (int bugs : {24, 1}) {
        SCOPED_TRACE(bugs);
        ASSERT_TRUE(TypeAnswer(std::to_string(bugs)));
        SendBytes(Session, "\r");
        ASSERT_TRUE(WaitForRound(bugs)) << Differences(RoundScreen()) << " bugs " << BugsShown() << "\n"
                                        << ScreenText();
        // Bugs are drawn one by one in the first tick, so a round of more
        // bugs passes through this count too; the first births come hundreds
        // of ticks later.
        PumpFor(Session, 100);
        EXPECT_EQ(BugsShown(), bugs) << "no more bugs come";
        SendBytes(Session, "\x1b");
        ASSERT_TRUE(WaitForTitleScreen()) << "drawn anew: " << Differences(TitleScreen());
    }
    SendBytes(Session, "\r");
    ASSERT_TRUE(WaitForEnd(Session));
    EXPECT_TRUE(Session.Status.Exited);
    EXPECT_EQ(Session.Status.ExitCode, 0);
    EXPECT_TRUE(LastFrameIsBlank(Session)) << "the exit routine clears the screen";
    ExpectTerminalRestored(Session, "after an empty answer");
}

// A terminal that speaks the keyboard protocol sends the round's keys and
// Escape as its reports; they play as anywhere else, and the protocol is off
// again when the program has ended.
TEST_F(GameTerminalTest, AtATerminalWithTheKeyboardProtocolItsReportsPlayTheGame)
{
    ASSERT_TRUE(StartRoundWithTheProtocol(1)) << Differences(RoundScreen());
    SendBytes(Session, "\x1b[1;2C");
    EXPECT_TRUE(WaitUntil(Session, [&] { return Cell(41, 12).Glyph == U'\u2588' && Cell(40, 12).Glyph == U' '; }))
        << "Shift-Right moves the cursor as Right does, erasing behind it";
    SendBytes(Session, "\x1b[27u");
    ASSERT_TRUE(WaitForTitleScreen()) << "Escape ends the round";
    EndAtTheTitleScreenWithTheProtocol();
}

// The round sleeps from frame to frame; keys typed at any moment of it still
// wake it. Each of 13 Enters typed while 24 bugs run shows its switch, in
// turn; an arrow moves the cursor; and the protocol's Escape ends the round
// at once, with the answer typed right behind it read by the prompt that
// follows.
TEST_F(GameTerminalTest, KeysTypedInASleepingRoundShowAndItsEscapeEndsItAtOnce)
{
    ASSERT_TRUE(StartRoundWithTheProtocol(24)) << Differences(RoundScreen());
    bool wallOn = false;
    for (int typed = 0; typed < 13; ++typed) {
        PumpFor(Session, 3 + typed * 7 % 41);
        SendBytes(Session, "\r");
        wallOn = !wallOn;
        const char* shown = wallOn ? "WALL ON " : "WALL OFF";
        ASSERT_TRUE(WaitUntil(Session, [&] { return Text(1, 60, 67) == shown; })) << "Enter number " << typed;
    }
    ASSERT_TRUE(wallOn);
    SendBytes(Session, "\x1b[C");
    EXPECT_TRUE(WaitUntil(Session, [&] { return Cell(41, 12).Glyph == U'\u2588' && Cell(40, 12).Glyph == U'\u2588'; }))
        << "Right moves the cursor and leaves a wall behind it";
    SendBytes(Session, "\x1b[27u1\r");
    ASSERT_TRUE(WaitForRound(1)) << "the round ended and the answer behind Escape started the next: "
                                 << Differences(RoundScreen());
    SendBytes(Session, "\x1b[27u");
    ASSERT_TRUE(WaitForTitleScreen());
    EndAtTheTitleScreenWithTheProtocol();
}

struct EndingCase {
    const char* Name;
    bool InRound;      // typed during a round of twelve bugs, else at the prompt
    const char* Bytes; // typed, or
    int Signal;        // sent from outside
    int ExitCode;      // -1: ended by the signal
};

void PrintTo(const EndingCase& item, std::ostream* out) { *out << item.Name; }

class GameEndingTest : public GameTerminalTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(GameEndingTest, EndsWithItsStatusAndGivesTheTerminalBack)
{
    const EndingCase& ending = GetParam();
    StartGame();
    ASSERT_TRUE(WaitForTitleScreen()) << Differences(TitleScreen());
    if (ending.InRound) {
        ASSERT_TRUE(TypeAnswer("12"));
        SendBytes(Session, "\r");
        ASSERT_TRUE(WaitForRound(12)) << Differences(RoundScreen());
    }
    if (ending.Signal != 0) {
        SendSignal(Session, ending.Signal);
    } else {
        SendBytes(Session, ending.Bytes);
    }
    ASSERT_TRUE(WaitForEnd(Session));
    if (ending.ExitCode < 0) {
        EXPECT_FALSE(Session.Status.Exited) << "exit code " << Session.Status.ExitCode;
        EXPECT_EQ(Session.Status.Signal, ending.Signal);
    } else {
        EXPECT_TRUE(Session.Status.Exited);
        EXPECT_EQ(Session.Status.ExitCode, ending.ExitCode);
        EXPECT_TRUE(LastFrameIsBlank(Session)) << "the exit routine clears the screen";
    }
    ExpectTerminalRestored(Session, ending.Name);
}

INSTANTIATE_TEST_SUITE_P(Ways, GameEndingTest,
                         ::testing::Values(EndingCase{"ZeroAtThePrompt", false, "0\r", 0, 0},
                                           EndingCase{"EscapeAtThePrompt", false, "\x1b", 0, 0},
                                           EndingCase{"CtrlCAtThePrompt", false, "\x03", 0, 255},
                                           EndingCase{"CtrlCInARound", true, "\x03", 0, 255},
                                           EndingCase{"SigtermAtThePrompt", false, "", SIGTERM, -1},
                                           EndingCase{"SigtermInARound", true, "", SIGTERM, -1}),
                         [](const auto& info) { return std::string(info.param.Name); });

class StalledTerminalTest : public GameTerminalTest, public ::testing::WithParamInterface<int> {};

// A terminal that stops reading (an ssh link that stalls without dropping)
// in the middle of a round, and has no room left for what the program
// writes. One signal then ends the program, the modes go back at once, and
// once the terminal reads again it reads the leave bytes.
TEST_P(StalledTerminalTest, OneSignalEndsTheProgramAndTheTerminalIsGivenBack)
{
    const int signal = GetParam();
    StartGame();
    ASSERT_TRUE(WaitForTitleScreen()) << Differences(TitleScreen());
    ASSERT_TRUE(TypeAnswer("24"));
    SendBytes(Session, "\r");
    ASSERT_TRUE(WaitForRound(24)) << Differences(RoundScreen());

    Session.ReadOutput = false;
    FillTerminal(Session);

    SendSignal(Session, signal);
    ASSERT_TRUE(WaitUntil(Session, [&] { return Session.Status.Ended; })) << "one signal ends the program";
    EXPECT_FALSE(Session.Status.Exited) << "exit code " << Session.Status.ExitCode;
    EXPECT_EQ(Session.Status.Signal, signal);
    EXPECT_EQ(TermiosDifference(Session.TermiosBefore, CurrentTermios(Session)), "")
        << "the modes are back while the terminal still reads nothing";

    Session.ReadOutput = true;
    ASSERT_TRUE(WaitForEnd(Session));
    ExpectTerminalRestored(Session, strsignal(signal));
}

INSTANTIATE_TEST_SUITE_P(Signals, StalledTerminalTest, ::testing::Values(SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST_F(GameTerminalTest, ALargerTerminalShowsTheTitleScreenCentred)
{
    constexpr int columns = 100;
    constexpr int rows = 30;
    StartGame(columns, rows);
    ASSERT_TRUE(WaitUntil(Session, [&] {
        const TerminalCell title = FindText(*Session.Screen, "CRAWLYWOBBLERS 3");
        if (title.Column == 0) return false;
        OriginColumn = title.Column - 34;
        OriginRow = title.Row;
        return true;
    })) << ScreenText();
    const int left = OriginColumn - 1;
    const int top = OriginRow - 1;
    EXPECT_LE(std::abs(left - (columns - ScreenColumns - left)), 1) << "left margin " << left;
    EXPECT_LE(std::abs(top - (rows - ScreenRows - top)), 1) << "top margin " << top;
    ASSERT_TRUE(WaitForTitleScreen()) << Differences(TitleScreen());
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            const bool inside = column > left && column <= left + ScreenColumns && row > top && row <= top + ScreenRows;
            if (!inside) {
                EXPECT_TRUE(IsBlank(Session.Screen->CellAt(column, row).Glyph)) << column << "," << row;
            }
        }
    }
    SendBytes(Session, "\x1b");
    ASSERT_TRUE(WaitForEnd(Session));
    EXPECT_EQ(Session.Status.ExitCode, 0);
    ExpectTerminalRestored(Session, "after Escape");
}

}  // namespace
