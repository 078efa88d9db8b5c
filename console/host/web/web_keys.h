#pragma once
// Turns a browser's keydown event into PC key bytes, the same bytes the
// terminal host gives for the same key. Pure: the event comes in as its key
// and code strings and modifier flags.
//
// Choices where the browser and the PC keyboard disagree:
// - Alt with a letter, digit or punctuation key is the Alt key of the key's
//   place on the US layout, whatever the user's layout types there, because a
//   scan code names a place on the keyboard.
// - Ctrl with a letter other than C is left to the browser (reload, find,
//   the address bar): the program uses none of them, and the user's own
//   shortcuts keep working. Ctrl-C and Ctrl-Pause are Ctrl-Break.
// - F11, F12 and anything with the Meta key stay the browser's.
// - A typed character whose code page 437 byte is a control code gives no
//   key, as in the terminal.
// - A key the running program never reads is the browser's too, so that
//   its own keys (reload, history, tabs, the address bar) work wherever the
//   program has no use for them. Ctrl-Break is the program's whatever it
//   reads.

#include <bitset>
#include <cstdint>
#include <string_view>

struct WebKeyEvent {
    std::string_view Key;   // KeyboardEvent.key: "a", "ArrowUp", "F1", "Enter"
    std::string_view Code;  // KeyboardEvent.code: "KeyA", "Digit1", "Numpad4"
    bool Ctrl = false;
    bool Alt = false;
    bool Shift = false;
    bool Meta = false;
};

enum class WebKeyRoute {
    Browser,  // not the program's: the browser acts on it as usual
    Queue,    // Code, and for an extended key (Code 0) Scan, go to the program
    Break,    // Ctrl-Break
};

struct WebKey {
    WebKeyRoute Route = WebKeyRoute::Browser;
    uint8_t Code = 0;
    uint8_t Scan = 0;
};

// The keys a program reads, by the key bytes they give: a plain key by its
// byte, an extended key by its scan code.
struct WebProgramKeys {
    std::bitset<256> Plain;
    std::bitset<256> Extended;
};

// Every key the mapping gives, for a program that reads them all.
WebProgramKeys EveryWebKey();

// The printable characters, as the field editor reads them.
void AddTypedKeys(WebProgramKeys& keys);

// Adds the key bytes that event gives to keys; false, adding nothing, when
// the event gives no key bytes.
bool AddWebKey(WebProgramKeys& keys, const WebKeyEvent& event);

// What event is to a program that reads programKeys.
WebKey MapWebKey(const WebKeyEvent& event, const WebProgramKeys& programKeys);
