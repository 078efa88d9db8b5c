#pragma once
// The console probe in a pseudo-terminal, and readers of its screen in the
// probe's own 80 x 25 coordinates wherever the host placed it.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/terminal/probe_layout.h"
#include "tests/terminal/pty_session.h"
#include "tests/terminal/terminal_checks.h"

// Options that run the probe; the rest as the test wants.
PtyOptions ProbeOptions();

class ProbeTest : public ::testing::Test {
public:
    PtySession Session;
    int OriginColumn = 1;   // terminal cell of the probe's screen cell (1, 1)
    int OriginRow = 1;
    int KeysShown = 0;

    // Starts the probe and waits for its first screen; false if it never came.
    [[nodiscard]] bool StartProbe(const PtyOptions& options = ProbeOptions());
    // Waits until the probe's title shows somewhere and takes the origin
    // from it.
    [[nodiscard]] bool WaitForProbeScreen();
    // Every glyph of the block and every digit of the colour grid in place.
    bool ProbeScreenComplete() const;

    VtermCell Cell(int column, int row) const;
    std::string Text(int row, int first, int last) const;
    bool CursorAt(int column, int row) const;

    // Sends one key's bytes and waits for the probe to show it; gives the key
    // row ("KEY 0 72"), or "" when it never showed.
    std::string SendKey(std::string_view bytes);
    // The key row once the probe has shown count keys; says so when it
    // showed more.
    std::string WaitForKeyCount(int count);

    std::unique_ptr<VtermScreen> ScreenBeforeLeaving() const { return ::ScreenBeforeLeaving(Session); }
    void ExpectTerminalRestored(const char* when) const { ::ExpectTerminalRestored(Session, when); }
};
