#pragma once
// The title screen's fifteen instruction lines as the tests expect them,
// written out independently of the game's own table.

#include <string_view>

inline constexpr std::string_view ExpectedInstructionLines[15] = {
    "CATCH THE BUGS TO A QUARTER OF THE SCREEN",
    "            IF YOU CAN",
    "",
    "Enter:      turn Wall Draw on/off.",
    "Arrows:     draw  walls (when Wall On )",
    "            erase walls (when Wall Off)",
    " Space:     slow down",
    "   Tab:     disable/enable Boring altogether.",
    "     F:     turn food attractor off/on.",
    "     K:     use bug spray (15 limit)",
    "Escape:    to exit.",
    "",
    "--------   Sometimes the Bugs can bore your wall--",
    "--------   Sometimes the Bugs build walls    -----",
    "--------   Sometimes the Bugs multiply       -----",
};
