#pragma once
// Checks that hold for any program run in a PtySession: where a text stands,
// which terminal colour a PC colour shows as, the last frame before the
// program left the alternate screen, and the terminal given back as found.

#include <memory>
#include <string_view>

#include "tests/terminal/pty_session.h"

// The PC colour number's terminal colour: PC 1 blue is the terminal's 4.
int TerminalColourOf(int pcColour);

struct TerminalCell {
    int Column = 0;  // 0 when not found
    int Row = 0;
};

// The first terminal cell where text starts, matched glyph for glyph (ASCII
// text only).
TerminalCell FindText(const VtermScreen& screen, std::string_view text);

// Whether the terminal shows text (ASCII) from cell (column, row) on.
bool ShowsText(const PtySession& session, int row, int column, std::string_view text);

// Types keys and waits until the terminal shows text at (column, row); false
// when it never does.
[[nodiscard]] bool PressAndSee(PtySession& session, std::string_view keys, int row, int column, std::string_view text);

// The screen the program showed last, replayed from its output up to the
// moment it left the alternate screen.
std::unique_ptr<VtermScreen> ScreenBeforeLeaving(const PtySession& session);

// The Ps of the last cursor-shape request (CSI Ps SP q) in output, -1 when
// there is none.
int LastCursorShapeRequest(std::string_view output);

// Main screen back, cursor shown in the terminal's default shape, every mode
// the session set undone (the keyboard protocol's too), and the terminal's
// settings as they were before. Adds gtest failures; when names the moment in
// them.
void ExpectTerminalRestored(const PtySession& session, const char* when);
