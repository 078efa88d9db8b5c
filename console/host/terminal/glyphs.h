#pragma once
// Code page 437 on a modern terminal: every one of the 256 character codes as
// the Unicode character of its glyph, an ASCII stand-in for terminals whose
// locale is not UTF-8, and the way back from typed Unicode to the code page.

#include <cstdint>
#include <string_view>

// UTF-8 bytes of the glyph of code (0x00 shows as a blank, 0x10 '►', 0xDB '█').
std::string_view GlyphUtf8(uint8_t code);
// A printable ASCII character that looks most like the glyph.
char GlyphAscii(uint8_t code);
// The code page 437 byte whose glyph is codePoint, or -1 when there is none.
int Cp437FromCodePoint(char32_t codePoint);
