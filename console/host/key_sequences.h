#pragma once
// Which key a terminal's sequence names, and the PC scan code of each key with
// its modifiers: the terminal's key decoder and the page's key mapping both
// give keys by these.

#include <cstdint>

#include "console/host/key_codes.h"

enum KeyName : uint8_t {
    KeyNameNone,
    KeyNameUp, KeyNameDown, KeyNameRight, KeyNameLeft,
    KeyNameHome, KeyNameEnd, KeyNamePgUp, KeyNamePgDn, KeyNameIns, KeyNameDel,
    KeyNameF1, KeyNameF2, KeyNameF3, KeyNameF4, KeyNameF5, KeyNameF6,
    KeyNameF7, KeyNameF8, KeyNameF9, KeyNameF10, KeyNameF11, KeyNameF12,
};

// The bits of xterm's modifier parameter, less one.
enum KeyModifier : int {
    KeyModifierShift = 1,
    KeyModifierAlt = 2,
    KeyModifierCtrl = 4,
    KeyModifierMeta = 8,
};

// The key of ESC [ number ~ (and rxvt's ^, @ and $ endings): 3 is Del, 17 F6.
KeyName KeyNameOfNumber(int number);
// The key a final letter names in ESC [ A, ESC O A, ESC [ 1 ; 5 A.
KeyName KeyNameOfLetter(char final);
// The PC scan code of key pressed with modifiers; Ctrl wins over Alt, Alt
// over Shift.
uint8_t KeyScanWithModifiers(KeyName key, int modifiers);
// The scan code of Alt with the key that types byte, 0 when it has none.
uint8_t AltKeyScan(uint8_t byte);
// The byte an application-keypad key ESC O final types, 0 when none.
uint8_t KeypadByteOf(char final);
