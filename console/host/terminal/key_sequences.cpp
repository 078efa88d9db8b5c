#include "console/host/terminal/key_sequences.h"

#include <iterator>

#include "console/host/terminal/key_decoder.h"

struct KeyScans {
    uint8_t Plain;
    uint8_t Shift;
    uint8_t Ctrl;
    uint8_t Alt;
};

// Indexed by KeyName. Shift with a grey key is the plain key on the PC too.
constexpr KeyScans KeyScanTable[] = {
    {0, 0, 0, 0},
    {72, 72, 141, 152},    // Up
    {80, 80, 145, 160},    // Down
    {77, 77, 116, 157},    // Right
    {75, 75, 115, 155},    // Left
    {71, 71, 119, 151},    // Home
    {79, 79, 117, 159},    // End
    {73, 73, 132, 153},    // PgUp
    {81, 81, 118, 161},    // PgDn
    {82, 82, 146, 162},    // Ins
    {83, 83, 147, 163},    // Del
    {59, 84, 94, 104},     // F1
    {60, 85, 95, 105},
    {61, 86, 96, 106},
    {62, 87, 97, 107},
    {63, 88, 98, 108},
    {64, 89, 99, 109},
    {65, 90, 100, 110},
    {66, 91, 101, 111},
    {67, 92, 102, 112},
    {68, 93, 103, 113},    // F10
    {133, 135, 137, 139},  // F11
    {134, 136, 138, 140},  // F12
};
static_assert(std::size(KeyScanTable) == KeyNameF12 + 1);

struct NumberedKey {
    int Number;
    KeyName Key;
};

// 1 and 4 are Home and End on the Linux console, tmux and screen; 7 and 8 on
// rxvt. 11..15 are F1..F5 on rxvt and old xterms.
constexpr NumberedKey NumberedKeys[] = {
    {1, KeyNameHome}, {2, KeyNameIns}, {3, KeyNameDel}, {4, KeyNameEnd},
    {5, KeyNamePgUp}, {6, KeyNamePgDn}, {7, KeyNameHome}, {8, KeyNameEnd},
    {11, KeyNameF1}, {12, KeyNameF2}, {13, KeyNameF3}, {14, KeyNameF4},
    {15, KeyNameF5}, {17, KeyNameF6}, {18, KeyNameF7}, {19, KeyNameF8},
    {20, KeyNameF9}, {21, KeyNameF10}, {23, KeyNameF11}, {24, KeyNameF12},
};

struct LetterKey {
    char Final;
    KeyName Key;
};

constexpr LetterKey LetterKeys[] = {
    {'A', KeyNameUp}, {'B', KeyNameDown}, {'C', KeyNameRight}, {'D', KeyNameLeft},
    {'H', KeyNameHome}, {'F', KeyNameEnd},
    {'P', KeyNameF1}, {'Q', KeyNameF2}, {'R', KeyNameF3}, {'S', KeyNameF4},
};

struct AltKey {
    char Byte;
    uint8_t Scan;
};

// The US layout: a shifted character is Alt with the same key, as on the PC,
// where Alt ignores Shift. '[', ']', 'O' and 'P' after ESC start sequences,
// so the decoder reaches their entries only when no sequence follows.
constexpr AltKey AltKeys[] = {
    {'q', 16}, {'w', 17}, {'e', 18}, {'r', 19}, {'t', 20}, {'y', 21}, {'u', 22},
    {'i', 23}, {'o', 24}, {'p', 25}, {'a', 30}, {'s', 31}, {'d', 32}, {'f', 33},
    {'g', 34}, {'h', 35}, {'j', 36}, {'k', 37}, {'l', 38}, {'z', 44}, {'x', 45},
    {'c', 46}, {'v', 47}, {'b', 48}, {'n', 49}, {'m', 50},
    {'1', 120}, {'2', 121}, {'3', 122}, {'4', 123}, {'5', 124}, {'6', 125},
    {'7', 126}, {'8', 127}, {'9', 128}, {'0', 129}, {'-', 130}, {'=', 131},
    {'!', 120}, {'@', 121}, {'#', 122}, {'$', 123}, {'%', 124}, {'^', 125},
    {'&', 126}, {'*', 127}, {'(', 128}, {')', 129}, {'_', 130}, {'+', 131},
    {'[', 26}, {']', 27}, {'{', 26}, {'}', 27}, {';', 39}, {':', 39},
    {'\'', 40}, {'"', 40}, {'`', 41}, {'~', 41}, {'\\', 43}, {'|', 43},
    {',', 51}, {'<', 51}, {'.', 52}, {'>', 52}, {'/', 53}, {'?', 53},
    {'\x7f', 14}, {'\b', 14}, {'\r', 28},
};

// ESC O j .. ESC O y in application keypad mode.
constexpr char KeypadFinals[] = "jklmnopqrstuvwxy";
constexpr char KeypadBytes[] = "*+,-./0123456789";

KeyName KeyNameOfNumber(int number)
{
    for (const NumberedKey& entry : NumberedKeys) {
        if (entry.Number == number) return entry.Key;
    }
    return KeyNameNone;
}

KeyName KeyNameOfLetter(char final)
{
    for (const LetterKey& entry : LetterKeys) {
        if (entry.Final == final) return entry.Key;
    }
    return KeyNameNone;
}

uint8_t KeyScanWithModifiers(KeyName key, int modifiers)
{
    const KeyScans& scans = KeyScanTable[key];
    if ((modifiers & KeyModifierCtrl) != 0) return scans.Ctrl;
    if ((modifiers & (KeyModifierAlt | KeyModifierMeta)) != 0) return scans.Alt;
    if ((modifiers & KeyModifierShift) != 0) return scans.Shift;
    return scans.Plain;
}

uint8_t AltKeyScan(uint8_t byte)
{
    const uint8_t lower = (byte >= 'A' && byte <= 'Z') ? uint8_t(byte - 'A' + 'a') : byte;
    for (const AltKey& entry : AltKeys) {
        if (uint8_t(entry.Byte) == lower) return entry.Scan;
    }
    return 0;
}

uint8_t KeypadByteOf(char final)
{
    for (size_t i = 0; KeypadFinals[i] != '\0'; ++i) {
        if (KeypadFinals[i] == final) return uint8_t(KeypadBytes[i]);
    }
    if (final == 'M') return 13;
    return 0;
}

bool KeyScanKnown(uint8_t scan)
{
    if (scan == 0) return false;
    if (scan == ScanShiftTab) return true;
    for (const KeyScans& scans : KeyScanTable) {
        if (scan == scans.Plain || scan == scans.Shift || scan == scans.Ctrl || scan == scans.Alt)
            return true;
    }
    for (const AltKey& entry : AltKeys) {
        if (entry.Scan == scan) return true;
    }
    return false;
}
