#include "console/host/terminal/key_protocol.h"

#include "console/host/key_codes.h"
#include "console/host/glyphs.h"
#include "console/host/key_sequences.h"

// The protocol's numbers for the keys it reports with a legacy byte.
constexpr int CodeTab = KeyTab;
constexpr int CodeEnter = KeyEnter;
constexpr int CodeEscape = KeyEscape;
constexpr int CodeBackspace = KeyDeleteByte;
constexpr int CodeKeypadFirst = 57399;     // KP_0; the keypad's keys follow in this order
constexpr int CodePrivateFirst = 0xE000;   // the protocol's numbers for keys with no character
constexpr int CodePrivateLast = 0xF8FF;
constexpr int EventRelease = 3;

struct KeypadKey {
    uint8_t Byte;   // what it types, or
    KeyName Name;   // the grey key it is without Num Lock
};

// KP_0 .. KP_BEGIN, in the protocol's order.
constexpr KeypadKey KeypadKeys[] = {
    {'0', KeyNameNone}, {'1', KeyNameNone}, {'2', KeyNameNone}, {'3', KeyNameNone},
    {'4', KeyNameNone}, {'5', KeyNameNone}, {'6', KeyNameNone}, {'7', KeyNameNone},
    {'8', KeyNameNone}, {'9', KeyNameNone}, {'.', KeyNameNone}, {'/', KeyNameNone},
    {'*', KeyNameNone}, {'-', KeyNameNone}, {'+', KeyNameNone}, {KeyEnter, KeyNameNone},
    {'=', KeyNameNone}, {',', KeyNameNone}, {0, KeyNameLeft}, {0, KeyNameRight},
    {0, KeyNameUp}, {0, KeyNameDown}, {0, KeyNamePgUp}, {0, KeyNamePgDn},
    {0, KeyNameHome}, {0, KeyNameEnd}, {0, KeyNameIns}, {0, KeyNameDel},
    {0, KeyNameNone},
};

// The control code Ctrl gives with an ASCII key, as terminals map it; -1
// when Ctrl leaves the key as it is.
static int CtrlCodeOf(int code)
{
    if (code >= 'a' && code <= 'z') return code - 'a' + 1;
    switch (code) {
    case '[': return KeyEscape;
    case '\\': return 28;
    case ']': return 29;
    case '^': case '6': case '~': return 30;
    case '_': case '/': case '7': return 31;
    case '8': case '?': return KeyBackspace;
    case '@': case '2': case ' ': return 0;
    default: return -1;
    }
}

static bool Plain(uint8_t code, DecodedKey& key)
{
    key = DecodedKey{code, 0};
    return true;
}

static bool Extended(uint8_t scan, DecodedKey& key)
{
    key = DecodedKey{0, scan};
    return scan != 0;
}

// A character key: Ctrl makes its control code, Alt its PC Alt key, Shift
// its capital; what the PC has no key for is the character itself.
static bool CharacterKey(int code, int modifiers, DecodedKey& key)
{
    if ((modifiers & KeyModifierCtrl) != 0) {
        const int control = CtrlCodeOf(code);
        // Ctrl-Space and Ctrl-2 make the byte 0, which starts no key here.
        if (control == 0) return false;
        if (control > 0) return Plain(uint8_t(control), key);
    }
    if ((modifiers & KeyModifierAlt) != 0 && code < 0x80) {
        if (const uint8_t scan = AltKeyScan(uint8_t(code))) return Extended(scan, key);
    }
    if ((modifiers & KeyModifierShift) != 0 && code >= 'a' && code <= 'z') code -= 'a' - 'A';
    const int byte = TypedKeyByte(char32_t(code));
    if (byte < 0) return false;
    return Plain(uint8_t(byte), key);
}

static bool KeypadKeyOf(int code, int modifiers, DecodedKey& key)
{
    const KeypadKey& keypad = KeypadKeys[code - CodeKeypadFirst];
    if (keypad.Name != KeyNameNone) return Extended(KeyScanWithModifiers(keypad.Name, modifiers), key);
    if (keypad.Byte == 0) return false;
    if (keypad.Byte == KeyEnter) return Plain(KeyEnter, key);
    return CharacterKey(keypad.Byte, modifiers, key);
}

bool ProtocolKey(int code, int modifiers, int event, DecodedKey& key)
{
    if (event == EventRelease || code <= 0) return false;
    const bool alt = (modifiers & KeyModifierAlt) != 0;
    const bool ctrl = (modifiers & KeyModifierCtrl) != 0;
    switch (code) {
    case CodeEscape: return Plain(KeyEscape, key);
    case CodeEnter:
        if (alt) return Extended(ScanAltEnter, key);
        // Ctrl-Enter is the line feed on the PC.
        return Plain(ctrl ? KeyLineFeed : KeyEnter, key);
    case CodeTab:
        if ((modifiers & KeyModifierShift) != 0) return Extended(ScanShiftTab, key);
        return Plain(KeyTab, key);
    case CodeBackspace:
        if (alt) return Extended(ScanAltBackspace, key);
        return Plain(KeyBackspace, key);
    default: break;
    }
    const int keypadCount = int(sizeof KeypadKeys / sizeof KeypadKeys[0]);
    if (code >= CodeKeypadFirst && code < CodeKeypadFirst + keypadCount) return KeypadKeyOf(code, modifiers, key);
    // Media keys, lone modifiers, F13 and beyond: nothing on the PC.
    if (code >= CodePrivateFirst && code <= CodePrivateLast) return false;
    return CharacterKey(code, modifiers, key);
}
