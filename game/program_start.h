#pragma once
// The program's start, its exit routine and the cycle of title screen,
// bug-count prompt and round.

#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "console/short_string.h"

struct ProgramRecord {
    ExitRoutineRef SavedExitRoutine = nullptr;  // the exit routine that runs after ours
    uint8_t StartAttribute = 0;                 // the console's attribute at program start
    ShortString AnswerText;                     // the prompt's answer
    bool PromptInsertMode = false;              // the prompt editor's insert mode
    uint8_t PromptExitCode = 0;                 // the prompt editor's exit code, never examined
    int16_t ConversionCode = 0;                 // 0, or where the answer failed to convert
};

extern ProgramRecord Program;

void ResetProgramRecord();

// Never returns: the program ends through ExitProgram.
[[noreturn]] void RunProgram();

// The program's exit routine: gives the screen back in the start attribute
// with the cursor shown, then lets the routine it replaced run.
void ExitHandler();

// Shows "HOW MANY BUGS? (1 to 24)    " until the answer is empty or converts
// to 0..24; leaves the number in BugCount (0 for an empty answer).
void AskBugCount();

// The number in text: blanks at the front, one optional sign, then decimal
// digits or "$" and hexadecimal digits, and nothing after them. code is 0,
// or the 1-based position at which the conversion stopped (value 0 then).
void ConvertToInteger(std::string_view text, int16_t& value, int16_t& code);
