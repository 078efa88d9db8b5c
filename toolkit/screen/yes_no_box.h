#pragma once
// The yes/no box: a question in a framed box in the middle of the screen,
// answered only by Y or N in either case; F1 shows the help page of its topic
// and comes back to the question.

#include <cstdint>
#include <string_view>

#include "console/short_string.h"

// True for Y or y, false for N or n. prompt fits the box with at most 28
// characters; helpTopic goes unchanged to ShowHelp. On return the covered
// cells, the attribute and the cursor position are back and the cursor is
// shown, visible even when it was hidden before. Called with the whole screen
// as the window, and leaves it so.
bool AskYesNo(const ShortString& prompt, uint8_t helpTopic);
bool AskYesNo(std::string_view prompt, uint8_t helpTopic);
