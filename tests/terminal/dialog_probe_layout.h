#pragma once
// What the dialog probe draws where, shared by the probe and its tests.

#include <cstdint>
#include <string_view>

constexpr std::string_view DialogProbeTitle = "DIALOG PROBE";
constexpr int DialogProbeTitleColumn = 2;
constexpr int DialogProbeTitleRow = 1;
constexpr int DialogProbeStatusRow = 24;  // "ANSWER Y 2"
constexpr int DialogProbeCursorColumn = 40;
constexpr int DialogProbeCursorRow = 22;
constexpr uint8_t DialogProbeHelpTopic = 2;

// Letters in every colour pair but the blinking ones, so that a cell a dialog
// failed to put back shows.
constexpr uint8_t DialogProbePatternChar(int column, int row) { return uint8_t('a' + (column * 7 + row) % 26); }
constexpr uint8_t DialogProbePatternAttribute(int column, int row)
{
    return uint8_t(1 + (column + row * 3) % 126);
}
