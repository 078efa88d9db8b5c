#include "console/host/key_sequences.h"

#include <iterator>

#include "console/host/key_codes.h"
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
    {ScanUp, ScanUp, ScanCtrlUp, ScanAltUp},
    {ScanDown, ScanDown, ScanCtrlDown, ScanAltDown},
    {ScanRight, ScanRight, ScanCtrlRight, ScanAltRight},
    {ScanLeft, ScanLeft, ScanCtrlLeft, ScanAltLeft},
    {ScanHome, ScanHome, ScanCtrlHome, ScanAltHome},
    {ScanEnd, ScanEnd, ScanCtrlEnd, ScanAltEnd},
    {ScanPageUp, ScanPageUp, ScanCtrlPageUp, ScanAltPageUp},
    {ScanPageDown, ScanPageDown, ScanCtrlPageDown, ScanAltPageDown},
    {ScanInsert, ScanInsert, ScanCtrlInsert, ScanAltInsert},
    {ScanDelete, ScanDelete, ScanCtrlDelete, ScanAltDelete},
    {ScanOfF(1), ScanOfShiftF(1), ScanOfCtrlF(1), ScanOfAltF(1)},
    {ScanOfF(2), ScanOfShiftF(2), ScanOfCtrlF(2), ScanOfAltF(2)},
    {ScanOfF(3), ScanOfShiftF(3), ScanOfCtrlF(3), ScanOfAltF(3)},
    {ScanOfF(4), ScanOfShiftF(4), ScanOfCtrlF(4), ScanOfAltF(4)},
    {ScanOfF(5), ScanOfShiftF(5), ScanOfCtrlF(5), ScanOfAltF(5)},
    {ScanOfF(6), ScanOfShiftF(6), ScanOfCtrlF(6), ScanOfAltF(6)},
    {ScanOfF(7), ScanOfShiftF(7), ScanOfCtrlF(7), ScanOfAltF(7)},
    {ScanOfF(8), ScanOfShiftF(8), ScanOfCtrlF(8), ScanOfAltF(8)},
    {ScanOfF(9), ScanOfShiftF(9), ScanOfCtrlF(9), ScanOfAltF(9)},
    {ScanOfF(10), ScanOfShiftF(10), ScanOfCtrlF(10), ScanOfAltF(10)},
    {ScanF11, ScanShiftF11, ScanCtrlF11, ScanAltF11},
    {ScanF12, ScanShiftF12, ScanCtrlF12, ScanAltF12},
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
    {'q', ScanAltQ}, {'w', ScanAltW}, {'e', ScanAltE}, {'r', ScanAltR}, {'t', ScanAltT},
    {'y', ScanAltY}, {'u', ScanAltU}, {'i', ScanAltI}, {'o', ScanAltO}, {'p', ScanAltP},
    {'a', ScanAltA}, {'s', ScanAltS}, {'d', ScanAltD}, {'f', ScanAltF}, {'g', ScanAltG},
    {'h', ScanAltH}, {'j', ScanAltJ}, {'k', ScanAltK}, {'l', ScanAltL},
    {'z', ScanAltZ}, {'x', ScanAltX}, {'c', ScanAltC}, {'v', ScanAltV}, {'b', ScanAltB},
    {'n', ScanAltN}, {'m', ScanAltM},
    {'1', ScanAlt1}, {'2', ScanAlt2}, {'3', ScanAlt3}, {'4', ScanAlt4}, {'5', ScanAlt5},
    {'6', ScanAlt6}, {'7', ScanAlt7}, {'8', ScanAlt8}, {'9', ScanAlt9}, {'0', ScanAlt0},
    {'-', ScanAltMinus}, {'=', ScanAltEquals},
    {'!', ScanAlt1}, {'@', ScanAlt2}, {'#', ScanAlt3}, {'$', ScanAlt4}, {'%', ScanAlt5},
    {'^', ScanAlt6}, {'&', ScanAlt7}, {'*', ScanAlt8}, {'(', ScanAlt9}, {')', ScanAlt0},
    {'_', ScanAltMinus}, {'+', ScanAltEquals},
    {'[', ScanAltLeftBracket}, {']', ScanAltRightBracket}, {'{', ScanAltLeftBracket},
    {'}', ScanAltRightBracket}, {';', ScanAltSemicolon}, {':', ScanAltSemicolon},
    {'\'', ScanAltQuote}, {'"', ScanAltQuote}, {'`', ScanAltBackquote}, {'~', ScanAltBackquote},
    {'\\', ScanAltBackslash}, {'|', ScanAltBackslash},
    {',', ScanAltComma}, {'<', ScanAltComma}, {'.', ScanAltPeriod}, {'>', ScanAltPeriod},
    {'/', ScanAltSlash}, {'?', ScanAltSlash},
    {char(KeyDeleteByte), ScanAltBackspace}, {char(KeyBackspace), ScanAltBackspace},
    {char(KeyEnter), ScanAltEnter},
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
    if (final == 'M') return KeyEnter;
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
