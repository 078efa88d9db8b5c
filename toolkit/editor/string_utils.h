#pragma once
// Two small operations on short strings.

#include "console/short_string.h"

// A copy of source with the codes 65..95 ("A".."_") raised by 32, so that
// besides the letters "[\]^_" become "{|}~" and code 127. Every other code is
// kept. The scratch string it works in comes from the heap and goes back
// before it returns; a heap that cannot supply it ends the program.
ShortString LowerCaseText(const ShortString& source);

// Drops the leading and trailing blanks of text. Only code 32 counts as a
// blank: tabs and other control characters stay.
void TrimSpaces(ShortString& text);
