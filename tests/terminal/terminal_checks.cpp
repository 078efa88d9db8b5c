#include "tests/terminal/terminal_checks.h"

#include <gtest/gtest.h>

#include <string>

int TerminalColourOf(int pcColour)
{
    static constexpr int terminalOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return terminalOrder[pcColour & 7] + (pcColour & 8);
}

TerminalCell FindText(const VtermScreen& screen, std::string_view text)
{
    for (int row = 1; row <= screen.Rows(); ++row) {
        for (int column = 1; column + int(text.size()) - 1 <= screen.Columns(); ++column) {
            int matched = 0;
            while (matched < int(text.size()) &&
                   screen.CellAt(column + matched, row).Glyph == char32_t(text[size_t(matched)]))
                ++matched;
            if (matched == int(text.size())) return {column, row};
        }
    }
    return {};
}

bool ShowsText(const PtySession& session, int row, int column, std::string_view text)
{
    return session.Screen->RowText(row, column, column + int(text.size()) - 1) == text;
}

bool PressAndSee(PtySession& session, std::string_view keys, int row, int column, std::string_view text)
{
    SendBytes(session, keys);
    return WaitUntil(session, [&] { return ShowsText(session, row, column, text); });
}

std::unique_ptr<VtermScreen> ScreenBeforeLeaving(const PtySession& session)
{
    auto replay = std::make_unique<VtermScreen>(session.Screen->Columns(), session.Screen->Rows());
    const size_t leave = session.Output.rfind("\x1b[?1049l");
    replay->Feed(std::string_view(session.Output).substr(0, leave));
    return replay;
}

int LastCursorShapeRequest(std::string_view output)
{
    int shape = -1;
    for (size_t at = output.find("\x1b["); at != std::string_view::npos; at = output.find("\x1b[", at + 1)) {
        size_t end = at + 2;
        int value = 0;
        while (end < output.size() && output[end] >= '0' && output[end] <= '9') value = value * 10 + (output[end++] - '0');
        if (output.substr(end, 2) == " q") shape = value;
    }
    return shape;
}

void ExpectTerminalRestored(const PtySession& session, const char* when)
{
    SCOPED_TRACE(when);
    const bool failedBefore = ::testing::Test::HasFailure();
    const VtermScreen& screen = *session.Screen;
    const std::string& output = session.Output;
    EXPECT_FALSE(screen.AltScreen()) << "the main screen is back";
    EXPECT_TRUE(screen.CursorVisible());
    EXPECT_EQ(screen.CursorShape(), 1) << "the cursor has its normal block shape";
    const int shape = LastCursorShapeRequest(output);
    EXPECT_TRUE(shape == -1 || shape == 0) << "the terminal's own default shape is asked for last, not " << shape;
    EXPECT_EQ(output.find("$<"), std::string::npos) << "no terminfo padding is sent as text";
    EXPECT_NE(LastPrivateMode(output, 7), 0) << "autowrap is on again";
    EXPECT_NE(LastPrivateMode(output, 2004), 1) << "bracketed paste is off";
    EXPECT_NE(LastPrivateMode(output, 1), 1) << "cursor keys are back in normal mode";
    EXPECT_EQ(KeyboardProtocolDepth(output), 0) << "the keyboard protocol is off";
    const size_t keypadApplication = output.rfind("\x1b=");
    if (keypadApplication != std::string::npos) {
        EXPECT_NE(output.find("\x1b>", keypadApplication), std::string::npos) << "the keypad is normal again";
    }
    EXPECT_EQ(TermiosDifference(session.TermiosBefore, CurrentTermios(session)), "");
    if (!failedBefore && ::testing::Test::HasFailure())
        ADD_FAILURE() << "output tail: " << Printable(output.substr(output.size() > 300 ? output.size() - 300 : 0));
}
