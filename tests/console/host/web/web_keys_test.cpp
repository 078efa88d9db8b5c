// The page's key mapping, case by case: the keyboard's table the browser
// tests send through real browsers, here without one, plus what ends the
// program and what stays the browser's, for a program that reads every key
// and for one that reads a few.

#include <gtest/gtest.h>

#include <string>

#include "console/host/key_codes.h"
#include "console/host/web/web_keys.h"

namespace {

constexpr int Alt = 1;
constexpr int Ctrl = 2;
constexpr int Meta = 4;
constexpr int Shift = 8;

struct WebKeyCase {
    const char* What;
    const char* Key;
    const char* Code;
    int Modifiers;
    const char* Expected;  // the key bytes as the probe shows them, "break", or "browser"
};

// The same rows as the browser tests' key table, in its order.
constexpr WebKeyCase KeyTableCases[] = {
    {"a", "a", "KeyA", 0, "KEY 97"},
    {"Shift-A", "A", "KeyA", Shift, "KEY 65"},
    {"e acute on a French layout", "\xC3\xA9", "Digit2", 0, "KEY 130"},
    {"pound sign", "\xC2\xA3", "Digit3", Shift, "KEY 156"},
    {"euro sign, which the code page lacks", "\xE2\x82\xAC", "KeyE", 0, "browser"},
    {"AltGr-Q typing @", "@", "KeyQ", Ctrl | Alt, "KEY 64"},
    {"f", "f", "KeyF", 0, "KEY 102"},
    {"k", "k", "KeyK", 0, "KEY 107"},
    {"n", "n", "KeyN", 0, "KEY 110"},
    {"y", "y", "KeyY", 0, "KEY 121"},
    {"0", "0", "Digit0", 0, "KEY 48"},
    {"1", "1", "Digit1", 0, "KEY 49"},
    {"2", "2", "Digit2", 0, "KEY 50"},
    {"3", "3", "Digit3", 0, "KEY 51"},
    {"4", "4", "Digit4", 0, "KEY 52"},
    {"5", "5", "Digit5", 0, "KEY 53"},
    {"6", "6", "Digit6", 0, "KEY 54"},
    {"7", "7", "Digit7", 0, "KEY 55"},
    {"8", "8", "Digit8", 0, "KEY 56"},
    {"9", "9", "Digit9", 0, "KEY 57"},
    {"Space", " ", "Space", 0, "KEY 32"},
    {"Enter", "Enter", "Enter", 0, "KEY 13"},
    {"keypad Enter", "Enter", "NumpadEnter", 0, "KEY 13"},
    {"Ctrl-Enter", "Enter", "Enter", Ctrl, "KEY 10"},
    {"Alt-Enter", "Enter", "Enter", Alt, "KEY 0 28"},
    {"Backspace", "Backspace", "Backspace", 0, "KEY 8"},
    {"Tab", "Tab", "Tab", 0, "KEY 9"},
    {"Shift-Tab", "Tab", "Tab", Shift, "KEY 0 15"},
    {"Escape", "Escape", "Escape", 0, "KEY 27"},
    {"Up", "ArrowUp", "ArrowUp", 0, "KEY 0 72"},
    {"Down", "ArrowDown", "ArrowDown", 0, "KEY 0 80"},
    {"Left", "ArrowLeft", "ArrowLeft", 0, "KEY 0 75"},
    {"Right", "ArrowRight", "ArrowRight", 0, "KEY 0 77"},
    {"Shift-Up", "ArrowUp", "ArrowUp", Shift, "KEY 0 72"},
    {"Home", "Home", "Home", 0, "KEY 0 71"},
    {"End", "End", "End", 0, "KEY 0 79"},
    {"PgUp", "PageUp", "PageUp", 0, "KEY 0 73"},
    {"PgDn", "PageDown", "PageDown", 0, "KEY 0 81"},
    {"Ins", "Insert", "Insert", 0, "KEY 0 82"},
    {"Del", "Delete", "Delete", 0, "KEY 0 83"},
    {"keypad 4 without Num Lock", "ArrowLeft", "Numpad4", 0, "KEY 0 75"},
    {"keypad 4 with Num Lock", "4", "Numpad4", 0, "KEY 52"},
    {"Ctrl-Left", "ArrowLeft", "ArrowLeft", Ctrl, "KEY 0 115"},
    {"Ctrl-Right", "ArrowRight", "ArrowRight", Ctrl, "KEY 0 116"},
    {"Ctrl-Home", "Home", "Home", Ctrl, "KEY 0 119"},
    {"Alt-Up", "ArrowUp", "ArrowUp", Alt, "KEY 0 152"},
    {"F1", "F1", "F1", 0, "KEY 0 59"},
    {"F2", "F2", "F2", 0, "KEY 0 60"},
    {"F4", "F4", "F4", 0, "KEY 0 62"},
    {"F5", "F5", "F5", 0, "KEY 0 63"},
    {"F6", "F6", "F6", 0, "KEY 0 64"},
    {"F8", "F8", "F8", 0, "KEY 0 66"},
    {"F10", "F10", "F10", 0, "KEY 0 68"},
    {"Shift-F1", "F1", "F1", Shift, "KEY 0 84"},
    {"Ctrl-F1", "F1", "F1", Ctrl, "KEY 0 94"},
    {"Alt-F1", "F1", "F1", Alt, "KEY 0 104"},
    {"Alt-Y", "y", "KeyY", Alt, "KEY 0 21"},
    {"Alt-P", "p", "KeyP", Alt, "KEY 0 25"},
    {"Alt-N", "n", "KeyN", Alt, "KEY 0 49"},
    {"Alt-Shift-P", "P", "KeyP", Alt | Shift, "KEY 0 25"},
    {"Alt with the key in Y's place on a German layout", "z", "KeyY", Alt, "KEY 0 21"},
    {"Alt-1", "1", "Digit1", Alt, "KEY 0 120"},
    {"Alt-minus", "-", "Minus", Alt, "KEY 0 130"},
    {"Ctrl-A, the browser's", "a", "KeyA", Ctrl, "browser"},
    {"Meta-A, the browser's", "a", "KeyA", Meta, "browser"},
    {"F11, the browser's", "F11", "F11", 0, "browser"},
    {"Shift alone", "Shift", "ShiftLeft", Shift, "browser"},
    {"a dead key", "Dead", "BracketLeft", 0, "browser"},
};

// Beyond the table: the break, and the browser's own keys around it.
constexpr WebKeyCase BreakAndBrowserCases[] = {
    {"Ctrl-C", "c", "KeyC", Ctrl, "break"},
    {"Ctrl-Shift-C", "C", "KeyC", Ctrl | Shift, "break"},
    {"Ctrl with the key in C's place on another layout", "j", "KeyC", Ctrl, "break"},
    {"Ctrl-Pause", "Pause", "Pause", Ctrl, "break"},
    {"Ctrl-Pause as Cancel", "Cancel", "Pause", Ctrl, "break"},
    {"AltGr with the key in C's place", "c", "KeyC", Ctrl | Alt, "KEY 99"},
    {"Meta-Ctrl-C, the browser's", "c", "KeyC", Ctrl | Meta, "browser"},
    {"Ctrl-Tab, the browser's tabs", "Tab", "Tab", Ctrl, "browser"},
    {"Meta-Up, the browser's", "ArrowUp", "ArrowUp", Meta, "browser"},
    {"Ctrl-V, the browser's paste", "v", "KeyV", Ctrl, "browser"},
    {"F12, the browser's", "F12", "F12", 0, "browser"},
    {"Alt with a key that has no Alt key", "\xC3\xA9", "IntlBackslash", Alt, "browser"},
    {"Pause alone", "Pause", "Pause", 0, "browser"},
    {"a character's control glyph", "\xE2\x86\x90", "KeyQ", 0, "browser"},
    {"Delete's byte typed as text", "\x7F", "KeyQ", 0, "browser"},
};

std::string Shown(const WebKey& key)
{
    switch (key.Route) {
    case WebKeyRoute::Browser: return "browser";
    case WebKeyRoute::Break: return "break";
    case WebKeyRoute::Queue: break;
    }
    if (key.Code != KeyExtended) return "KEY " + std::to_string(key.Code);
    return "KEY 0 " + std::to_string(key.Scan);
}

WebKeyEvent EventOf(const WebKeyCase& c)
{
    return WebKeyEvent{c.Key, c.Code, (c.Modifiers & Ctrl) != 0, (c.Modifiers & Alt) != 0,
                       (c.Modifiers & Shift) != 0, (c.Modifiers & Meta) != 0};
}

WebKey Map(const WebKeyCase& c, const WebProgramKeys& programKeys = EveryWebKey())
{
    return MapWebKey(EventOf(c), programKeys);
}

// A program that reads typing, Enter, Up, Alt-P and F10, each named by a
// keydown that gives it, as a page hands a program's list over.
constexpr WebKeyCase FewKeysRead[] = {
    {"Enter", "Enter", "Enter", 0, ""},
    {"Up", "ArrowUp", "ArrowUp", 0, ""},
    {"Alt-P", "p", "KeyP", Alt, ""},
    {"F10", "F10", "F10", 0, ""},
};

WebProgramKeys FewKeys()
{
    WebProgramKeys keys;
    AddTypedKeys(keys);
    for (const WebKeyCase& c : FewKeysRead) EXPECT_TRUE(AddWebKey(keys, EventOf(c))) << c.What;
    return keys;
}

// The browser's own keys, which neither page's program reads, and the keys
// the few give however they are pressed.
constexpr WebKeyCase FewKeysCases[] = {
    {"a typed", "a", "KeyA", 0, "KEY 97"},
    {"tilde, the last printable character", "~", "Backquote", Shift, "KEY 126"},
    {"Space", " ", "Space", 0, "KEY 32"},
    {"e acute, which the typing read stops short of", "\xC3\xA9", "Digit2", 0, "browser"},
    {"Enter", "Enter", "Enter", 0, "KEY 13"},
    {"keypad Enter", "Enter", "NumpadEnter", 0, "KEY 13"},
    {"Ctrl-Enter, whose line feed is not read", "Enter", "Enter", Ctrl, "browser"},
    {"Up", "ArrowUp", "ArrowUp", 0, "KEY 0 72"},
    {"Shift-Up, which gives Up's bytes", "ArrowUp", "ArrowUp", Shift, "KEY 0 72"},
    {"keypad 8 without Num Lock", "ArrowUp", "Numpad8", 0, "KEY 0 72"},
    {"Ctrl-Up, not read", "ArrowUp", "ArrowUp", Ctrl, "browser"},
    {"Alt-P", "p", "KeyP", Alt, "KEY 0 25"},
    {"Alt-Shift-P", "P", "KeyP", Alt | Shift, "KEY 0 25"},
    {"F10", "F10", "F10", 0, "KEY 0 68"},
    {"Shift-F10, the browser's context menu", "F10", "F10", Shift, "browser"},
    {"F5, the browser's reload", "F5", "F5", 0, "browser"},
    {"Ctrl-F5, the browser's reload", "F5", "F5", Ctrl, "browser"},
    {"Ctrl-R, the browser's reload", "r", "KeyR", Ctrl, "browser"},
    {"Alt-Left, the browser's back", "ArrowLeft", "ArrowLeft", Alt, "browser"},
    {"Alt-Right, the browser's forward", "ArrowRight", "ArrowRight", Alt, "browser"},
    {"Ctrl-PgUp, the browser's tabs", "PageUp", "PageUp", Ctrl, "browser"},
    {"Ctrl-PgDn, the browser's tabs", "PageDown", "PageDown", Ctrl, "browser"},
    {"Alt-D, the browser's address bar", "d", "KeyD", Alt, "browser"},
    {"Ctrl-L, the browser's address bar", "l", "KeyL", Ctrl, "browser"},
    {"F3, the browser's find", "F3", "F3", 0, "browser"},
    {"F7, the browser's caret", "F7", "F7", 0, "browser"},
    {"Alt-F, the browser's menu", "f", "KeyF", Alt, "browser"},
    {"Tab, not read", "Tab", "Tab", 0, "browser"},
    {"Escape, not read", "Escape", "Escape", 0, "browser"},
    {"Backspace, not read", "Backspace", "Backspace", 0, "browser"},
    {"Ctrl-C", "c", "KeyC", Ctrl, "break"},
    {"Ctrl-Pause", "Pause", "Pause", Ctrl, "break"},
};

// Keydowns that give no key bytes name nothing a program could read.
constexpr WebKeyCase NoKeyCases[] = {
    {"F11", "F11", "F11", 0, ""},
    {"Shift alone", "Shift", "ShiftLeft", Shift, ""},
    {"Ctrl-A", "a", "KeyA", Ctrl, ""},
    {"Ctrl-C, the break", "c", "KeyC", Ctrl, ""},
    {"Meta-Up", "ArrowUp", "ArrowUp", Meta, ""},
    {"the euro sign", "\xE2\x82\xAC", "KeyE", 0, ""},
};

TEST(WebKeys, EveryKeyOfTheKeyboardsTableGivesItsBytesOrStaysTheBrowsers)
{
    for (const WebKeyCase& c : KeyTableCases) EXPECT_EQ(Shown(Map(c)), c.Expected) << c.What;
}

TEST(WebKeys, CtrlCAndCtrlPauseAreTheBreakAndTheBrowsersOwnKeysStayItsOwn)
{
    for (const WebKeyCase& c : BreakAndBrowserCases) EXPECT_EQ(Shown(Map(c)), c.Expected) << c.What;
}

TEST(WebKeys, AProgramGetsTheKeysItReadsAndTheBrowserKeepsTheRest)
{
    const WebProgramKeys keys = FewKeys();
    for (const WebKeyCase& c : FewKeysCases) EXPECT_EQ(Shown(Map(c, keys)), c.Expected) << c.What;
}

TEST(WebKeys, CtrlBreakIsTheProgramsEvenWhenItReadsNoKey)
{
    const WebProgramKeys none;
    for (const WebKeyCase& c : KeyTableCases) EXPECT_EQ(Shown(Map(c, none)), "browser") << c.What;
    for (const WebKeyCase& c : BreakAndBrowserCases) {
        const std::string expected = std::string(c.Expected) == "break" ? "break" : "browser";
        EXPECT_EQ(Shown(Map(c, none)), expected) << c.What;
    }
}

TEST(WebKeys, AKeydownThatGivesNoKeyBytesAddsNoKeyToRead)
{
    for (const WebKeyCase& c : NoKeyCases) {
        WebProgramKeys keys;
        EXPECT_FALSE(AddWebKey(keys, EventOf(c))) << c.What;
        EXPECT_TRUE(keys.Plain.none() && keys.Extended.none()) << c.What;
    }
}

}  // namespace
