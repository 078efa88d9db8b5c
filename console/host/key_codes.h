#pragma once
// The key bytes the console gives: a plain key is one byte, an extended key
// the byte 0 followed by the PC keyboard's scan code. Shared by the hosts'
// key tables and by everyone who reads keys.

#include <cstdint>

constexpr uint8_t KeyExtended = 0;
constexpr uint8_t KeyCtrlC = 3;
constexpr uint8_t KeyBell = 7;
constexpr uint8_t KeyBackspace = 8;
constexpr uint8_t KeyTab = 9;
constexpr uint8_t KeyLineFeed = 10;
constexpr uint8_t KeyEnter = 13;
constexpr uint8_t KeyCtrlZ = 26;
constexpr uint8_t KeyEscape = 27;
constexpr uint8_t KeySpace = 32;
constexpr uint8_t KeyFirstPrintable = 32;
constexpr uint8_t KeyLastPrintable = 126;
constexpr uint8_t KeyDeleteByte = 127;

// Whether a character typed as the code page 437 byte byte is a key: the
// glyphs of the control codes (1..31 and 127) are not, since those bytes are
// keys of their own (pasting an arrow glyph must not type Ctrl-Z).
constexpr bool TypedByteIsKey(int byte) { return byte >= KeyFirstPrintable && byte <= 0xFF && byte != KeyDeleteByte; }

// Scan codes after KeyExtended.
enum ScanCode : uint8_t {
    ScanAltBackspace = 14,
    ScanShiftTab = 15,
    ScanAltQ = 16, ScanAltW, ScanAltE, ScanAltR, ScanAltT, ScanAltY, ScanAltU, ScanAltI, ScanAltO,
    ScanAltP,
    ScanAltLeftBracket = 26, ScanAltRightBracket = 27, ScanAltEnter = 28,
    ScanAltA = 30, ScanAltS, ScanAltD, ScanAltF, ScanAltG, ScanAltH, ScanAltJ, ScanAltK, ScanAltL,
    ScanAltSemicolon = 39, ScanAltQuote = 40, ScanAltBackquote = 41, ScanAltBackslash = 43,
    ScanAltZ = 44, ScanAltX, ScanAltC, ScanAltV, ScanAltB, ScanAltN, ScanAltM,
    ScanAltComma = 51, ScanAltPeriod = 52, ScanAltSlash = 53,
    ScanF1 = 59, ScanF2, ScanF3, ScanF4, ScanF5, ScanF6, ScanF7, ScanF8, ScanF9, ScanF10,
    ScanHome = 71, ScanUp = 72, ScanPageUp = 73, ScanLeft = 75, ScanRight = 77, ScanEnd = 79,
    ScanDown = 80, ScanPageDown = 81, ScanInsert = 82, ScanDelete = 83,
    ScanShiftF1 = 84, ScanShiftF10 = 93,
    ScanCtrlF1 = 94, ScanCtrlF10 = 103,
    ScanAltF1 = 104, ScanAltF10 = 113,
    ScanCtrlLeft = 115, ScanCtrlRight = 116, ScanCtrlEnd = 117, ScanCtrlPageDown = 118,
    ScanCtrlHome = 119,
    ScanAlt1 = 120, ScanAlt2, ScanAlt3, ScanAlt4, ScanAlt5, ScanAlt6, ScanAlt7, ScanAlt8, ScanAlt9,
    ScanAlt0, ScanAltMinus, ScanAltEquals,
    ScanCtrlPageUp = 132,
    ScanF11 = 133, ScanF12 = 134, ScanShiftF11 = 135, ScanShiftF12 = 136,
    ScanCtrlF11 = 137, ScanCtrlF12 = 138, ScanAltF11 = 139, ScanAltF12 = 140,
    ScanCtrlUp = 141, ScanCtrlDown = 145, ScanCtrlInsert = 146, ScanCtrlDelete = 147,
    ScanAltHome = 151, ScanAltUp = 152, ScanAltPageUp = 153, ScanAltLeft = 155, ScanAltRight = 157,
    ScanAltEnd = 159, ScanAltDown = 160, ScanAltPageDown = 161, ScanAltInsert = 162,
    ScanAltDelete = 163,
};

// Function key n (1..10) alone and with Shift, Ctrl or Alt.
constexpr uint8_t ScanOfF(int n) { return uint8_t(ScanF1 + n - 1); }
constexpr uint8_t ScanOfShiftF(int n) { return uint8_t(ScanShiftF1 + n - 1); }
constexpr uint8_t ScanOfCtrlF(int n) { return uint8_t(ScanCtrlF1 + n - 1); }
constexpr uint8_t ScanOfAltF(int n) { return uint8_t(ScanAltF1 + n - 1); }
