#include "console/host/web/web_keys.h"

#include "console/host/key_codes.h"
#include "console/host/glyphs.h"
#include "console/host/key_sequences.h"

struct NamedKey {
    std::string_view Key;
    KeyName Name;
};

// The keypad's keys without Num Lock arrive under the same names.
constexpr NamedKey NamedKeys[] = {
    {"ArrowUp", KeyNameUp}, {"ArrowDown", KeyNameDown}, {"ArrowRight", KeyNameRight},
    {"ArrowLeft", KeyNameLeft}, {"Home", KeyNameHome}, {"End", KeyNameEnd},
    {"PageUp", KeyNamePgUp}, {"PageDown", KeyNamePgDn}, {"Insert", KeyNameIns},
    {"Delete", KeyNameDel}, {"F1", KeyNameF1}, {"F2", KeyNameF2}, {"F3", KeyNameF3},
    {"F4", KeyNameF4}, {"F5", KeyNameF5}, {"F6", KeyNameF6}, {"F7", KeyNameF7},
    {"F8", KeyNameF8}, {"F9", KeyNameF9}, {"F10", KeyNameF10},
};

struct PlaceKey {
    std::string_view Code;
    char UsCharacter;
};

// The punctuation keys' places, by what they type on the US layout.
constexpr PlaceKey PunctuationPlaces[] = {
    {"Minus", '-'}, {"Equal", '='}, {"BracketLeft", '['}, {"BracketRight", ']'},
    {"Semicolon", ';'}, {"Quote", '\''}, {"Backquote", '`'}, {"Backslash", '\\'},
    {"Comma", ','}, {"Period", '.'}, {"Slash", '/'},
};

static WebKey Plain(uint8_t code) { return WebKey{WebKeyRoute::Queue, code, 0}; }
static WebKey Extended(uint8_t scan) { return WebKey{WebKeyRoute::Queue, KeyExtended, scan}; }
static WebKey LeftToBrowser() { return WebKey{}; }

// What the key at code's place types on the US layout, unshifted; 0 when it
// has no Alt key of its own.
static uint8_t UsCharacterOfPlace(std::string_view code)
{
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return uint8_t(code[3] - 'A' + 'a');
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
        return uint8_t(code[5]);
    for (const PlaceKey& place : PunctuationPlaces) {
        if (place.Code == code) return uint8_t(place.UsCharacter);
    }
    return 0;
}

static int ModifiersOf(const WebKeyEvent& event)
{
    return (event.Ctrl ? KeyModifierCtrl : 0) | (event.Alt ? KeyModifierAlt : 0) |
           (event.Shift ? KeyModifierShift : 0);
}

static WebKey MapControlKey(const WebKeyEvent& event)
{
    if (event.Key == "Enter") {
        if (event.Alt) return Extended(ScanAltEnter);
        return Plain(event.Ctrl ? KeyLineFeed : KeyEnter);
    }
    if (event.Key == "Backspace") return event.Alt ? Extended(ScanAltBackspace) : Plain(KeyBackspace);
    // WebKitGTK gives Shift-Tab, which X types as its own key (ISO_Left_Tab),
    // no key name; its place is still the Tab key's.
    if (event.Key == "Tab" || (event.Key == "Unidentified" && event.Code == "Tab")) {
        // Ctrl-Tab belongs to the browser's tabs.
        if (event.Ctrl) return LeftToBrowser();
        return event.Shift ? Extended(ScanShiftTab) : Plain(KeyTab);
    }
    if (event.Key == "Escape") return Plain(KeyEscape);
    return LeftToBrowser();
}

static WebKey MapTypedCharacter(const WebKeyEvent& event, int32_t codePoint)
{
    // AltGr arrives as Ctrl and Alt together with the character it types.
    const bool altGr = event.Ctrl && event.Alt;
    if (event.Alt && !altGr) {
        const uint8_t scan = AltKeyScan(UsCharacterOfPlace(event.Code));
        return scan != 0 ? Extended(scan) : LeftToBrowser();
    }
    if (event.Ctrl && !altGr) return LeftToBrowser();
    const int byte = TypedKeyByte(char32_t(codePoint));
    if (byte < 0) return LeftToBrowser();
    return Plain(uint8_t(byte));
}

// What event gives on a PC keyboard, whether or not the program reads it.
static WebKey MapPcKey(const WebKeyEvent& event)
{
    if (event.Meta) return LeftToBrowser();
    if (event.Ctrl && !event.Alt && (event.Code == "KeyC" || event.Key == "Pause" || event.Key == "Cancel"))
        return WebKey{WebKeyRoute::Break, 0, 0};
    for (const NamedKey& named : NamedKeys) {
        if (named.Key == event.Key) return Extended(KeyScanWithModifiers(named.Name, ModifiersOf(event)));
    }
    const int32_t codePoint = SoleCodePoint(event.Key);
    if (codePoint >= 0) return MapTypedCharacter(event, codePoint);
    return MapControlKey(event);
}

static bool Reads(const WebProgramKeys& keys, const WebKey& key)
{
    return key.Code == KeyExtended ? keys.Extended.test(key.Scan) : keys.Plain.test(key.Code);
}

WebProgramKeys EveryWebKey()
{
    WebProgramKeys keys;
    keys.Plain.set();
    keys.Extended.set();
    return keys;
}

void AddTypedKeys(WebProgramKeys& keys)
{
    for (int byte = KeyFirstPrintable; byte <= KeyLastPrintable; ++byte) keys.Plain.set(size_t(byte));
}

bool AddWebKey(WebProgramKeys& keys, const WebKeyEvent& event)
{
    const WebKey key = MapPcKey(event);
    if (key.Route != WebKeyRoute::Queue) return false;
    if (key.Code == KeyExtended)
        keys.Extended.set(key.Scan);
    else
        keys.Plain.set(key.Code);
    return true;
}

WebKey MapWebKey(const WebKeyEvent& event, const WebProgramKeys& programKeys)
{
    const WebKey key = MapPcKey(event);
    if (key.Route == WebKeyRoute::Queue && !Reads(programKeys, key)) return LeftToBrowser();
    return key;
}
