#pragma once
// What a terminal must show for each code page 437 byte, kept apart from the
// host's own table so the tests check it rather than repeat it.

// The Unicode character of each code's glyph; 0x00 is a blank and 0xFF the
// no-break space, both shown as empty cells.
extern const char32_t Cp437Expected[256];
