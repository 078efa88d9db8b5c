#pragma once
// Readable, stable names for the cases of parameterised tests, built from the
// values that tell the cases apart, so that a failing case is found by name
// and every build lists the same names.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

// "Left1Top3" from {{"Left", 1}, {"Top", 3}}; a negative value reads
// "Minus3".
std::string CaseName(std::initializer_list<std::pair<std::string_view, long>> parts);

// Text as a name: letters and digits as they are, a blank as _, every other
// byte as x and its two hex digits; "Empty" for no text; past 24 bytes the length follows
// the first 24.
std::string TextName(std::string_view text);
