#pragma once
// Code page 437 on a modern screen: every one of the 256 character codes as
// the Unicode character of its glyph, an ASCII stand-in for terminals whose
// locale is not UTF-8, and the way back from typed Unicode to the code page.
// Every host draws and reads typed text through these.

#include <cstddef>
#include <cstdint>
#include <string_view>

// UTF-8 bytes of the glyph of code (0x00 shows as a blank, 0x10 '►', 0xDB '█').
std::string_view GlyphUtf8(uint8_t code);
// A printable ASCII character that looks most like the glyph.
char GlyphAscii(uint8_t code);
// The code page 437 byte whose glyph is codePoint, or -1 when there is none.
int Cp437FromCodePoint(char32_t codePoint);
// The key byte a typed character gives, or -1 when it gives none (no glyph of
// the code page, or a control code's glyph: TypedByteIsKey).
int TypedKeyByte(char32_t codePoint);

// Typed UTF-8: the length of the sequence lead starts (0 when lead starts
// none), and whether byte may stand at index (1..3) of lead's sequence. The
// second byte is narrowed so that overlong forms, surrogates and code points
// above U+10FFFF are malformed.
int Utf8Length(uint8_t lead);
bool Utf8ContinuationFits(uint8_t lead, size_t index, uint8_t byte);
// The one code point text holds, or -1 when it is not exactly one well-formed
// character (a key name such as "Shift" or "Dead").
int32_t SoleCodePoint(std::string_view text);
