/*
 * Asks for the number of bugs and turns the typed text into a 16-bit integer. AskBugCount repeats
 * edit, trim, convert and range check until the answer is acceptable, and the result is left in
 * GameState.BugCount for RunProgram to test.
 */
#include "game/game_state.h"
#include "game/program_start.h"
#include "toolkit/comments/record_data.h"
#include "toolkit/editor/field_editor.h"
#include "toolkit/editor/string_utils.h"

static int DigitValue(char character, int base)
{
    // 99 is at or above either base, so a character that is no digit fails the same test as a
    // digit too large for the base.
    int value = 99;
    if (character >= '0' && character <= '9') value = character - '0';
    if (character >= 'A' && character <= 'F') value = character - 'A' + 10;
    if (character >= 'a' && character <= 'f') value = character - 'a' + 10;
    return value < base ? value : -1;
}

void ConvertToInteger(std::string_view text, int16_t& value, int16_t& code)
{
    size_t index = 0;
    while (index < text.size() && text[index] == ' ') ++index;
    bool negative = false;
    if (index < text.size() && (text[index] == '+' || text[index] == '-')) {
        negative = text[index] == '-';
        ++index;
    }
    int base = 10;
    if (index < text.size() && text[index] == '$') {
        base = 16;
        ++index;
    }
    const size_t firstDigit = index;
    int32_t magnitude = 0;
    while (index < text.size()) {
        const int digit = DigitValue(text[index], base);
        if (digit < 0) break;
        magnitude = magnitude * base + digit;
        // Checked after every digit, which keeps the 32-bit product from overflowing. The limit is
        // one higher for negatives because -32768 fits in int16_t.
        if (magnitude > (negative ? 32768 : 32767)) break;
        ++index;
    }
    // Covers both a missing digit and leftover text. "12x" stops at index 2 and gives code 3; an
    // empty text gives code 1.
    if (index == firstDigit || index < text.size()) {
        value = 0;
        code = int16_t(index + 1);
        return;
    }
    value = int16_t(negative ? -magnitude : magnitude);
    code = 0;
}

void AskBugCount()
{
    for (;;) {
        MoveCursor(30, 23);
        SetForeground(10);
        SetBackground(1);
        // The trailing blanks cover columns 54 to 57, wiping a rejected answer from column 56 on.
        WriteText("HOW MANY BUGS? (1 to 24)    ");
        MoveCursor(56, 23);
        Program.AnswerText = ShortString{};
        GameState.BugCount = 0;
        EditField(Program.AnswerText, 0, 2, Program.PromptInsertMode, true, Program.PromptExitCode,
                  CurrentRecord, 1);
        TrimSpaces(Program.AnswerText);
        ConvertToInteger(TextOf(Program.AnswerText), GameState.BugCount, Program.ConversionCode);
        // An empty text fails to convert, so it is accepted here before the code is looked at; the
        // conversion has already set BugCount to 0.
        if (Program.AnswerText.Length == 0) return;
        if (Program.ConversionCode == 0 && GameState.BugCount <= 24 && GameState.BugCount >= 0) return;
    }
}
