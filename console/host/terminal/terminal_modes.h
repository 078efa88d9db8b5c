#pragma once
// What the terminal is switched to for the time the program runs, how that is
// undone, and the choices made from what the environment says about it. Pure.

#include <string>
#include <string_view>
#include <termios.h>

// Raw input (no echo, no line editing, no signals or flow control from keys,
// no CR/NL translation, eight clean bits) and output passed through untouched;
// everything else as found.
termios RawTermios(const termios& found);

// Alternate screen, autowrap off (the bottom-right cell must never scroll),
// bracketed paste on.
constexpr std::string_view SessionEnterBytes = "\x1b[?1049h\x1b[?7l\x1b[?2004h";

// DECSCUSR 0: the terminal's own default cursor shape, whatever the user set.
constexpr std::string_view CursorShapeDefault = "\x1b[0 q";

// The progressive keyboard protocol: the question whether the terminal
// speaks it, sent with a request for the primary device attributes, which
// every terminal answers, so that an answer to the latter arriving first
// says no; turning on its disambiguation of keys (pushed on the terminal's
// stack of modes for the screen in use); and taking that back.
constexpr std::string_view KeyboardQueryBytes = "\x1b[?u\x1b[c";
constexpr std::string_view KeyboardPushBytes = "\x1b[>1u";
constexpr std::string_view KeyboardPopBytes = "\x1b[<u";

// Everything the session changed, undone in reverse order: pen reset, cursor
// shown and, with shapeReset (empty when the shape was never settable), its
// shape put back, bracketed paste off, autowrap on, main screen.
std::string SessionLeaveBytes(std::string_view shapeReset);

// Why TERM names no terminal this program can draw on, or nullptr when it
// may (terminfo has the last word).
const char* TermNameProblem(const char* term);

// The locale's character set is UTF-8, so glyphs can be sent as themselves.
bool CodesetIsUtf8(std::string_view codeset);

// Attributes are shown the monochrome way: too few colours (terminfo's count,
// negative when it has none) or NO_COLOR set to anything but empty.
bool ShowsMonochrome(int colourCount, const char* noColour);
