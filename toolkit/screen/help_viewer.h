#pragma once
// The help viewer: one page of the help file "quarro.hlp" over the whole
// screen until a key is pressed, then everything put back as it was.

#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "console/heap.h"
#include "console/record_file.h"
#include "toolkit/screen/help_file_format.h"

// The text of line (1..20) as the page holds it.
std::string_view HelpLineText(const HelpPage& page, int line);

// Topics 1 to 26 have a title, HelpTopicTitles[topic - 1]; others have none.
constexpr int HelpTitledTopics = 26;
extern const std::string_view HelpTopicTitles[HelpTitledTopics];

// Everything ShowHelp changes and gives back when it closes.
struct HelpScreenSave {
    HeapMark Mark;
    uint8_t* Cells = nullptr;  // a copy of the whole cell buffer, from the heap
    int Column = 1;            // relative to Window
    int Row = 1;
    WindowCorners Window;
    uint8_t Attribute = 0;
    RecordFile File;
};

// Shows topic's page (with PrintingToFile, topic 7 shows topic 23) and waits
// for one key, an extended key read whole. A missing or unreadable file, topic
// 0 and a topic past the file's last complete record show "Cannot access help
// file" instead. Leaves every cell, the window, the attribute and the cursor
// position as they were, the cursor hidden, and LastIoStatus the outcome of
// closing the file. May be called with any window. Without memory for the
// screen copy the program ends with run-time error 203.
void ShowHelp(uint8_t topic);

// Puts back the cells, the window, the attribute and the cursor position,
// gives the screen copy back to the heap and closes the file into
// LastIoStatus. The cursor stays hidden.
void RestoreHelpScreen(HelpScreenSave& save);
