#pragma once
// The screen toolkit's settings and status, shared by the dialogs and by
// everyone who draws or reports through them. Like every variable of the
// program they are 0 (false, black) when the program starts.

#include <cstdint>

struct ToolkitRecord {
    uint8_t SchemeBackground = 0;   // background of every frame DrawFrame draws, 0..7
    uint8_t SchemeForeground = 0;   // foreground of the comment pages, 0..15
    int16_t LastIoStatus = 0;       // outcome of the last help-file or printer operation
    uint8_t HelpForeground = 0;     // text colour of the help page
    bool PrintingToFile = false;    // help topic 7 shows topic 23 instead
    // A program that lists the keys of its state on a row of its own names
    // that row, 1..25 (0, or any other: it keeps none), and the yes/no box
    // lists its keys there, in KeyLineAttribute, for as long as it is open.
    uint8_t KeyLineRow = 0;
    uint8_t KeyLineAttribute = 0;
};

extern ToolkitRecord Toolkit;

inline uint8_t& SchemeBackground = Toolkit.SchemeBackground;
inline uint8_t& SchemeForeground = Toolkit.SchemeForeground;
inline int16_t& LastIoStatus = Toolkit.LastIoStatus;
inline uint8_t& HelpForeground = Toolkit.HelpForeground;
inline bool& PrintingToFile = Toolkit.PrintingToFile;
inline uint8_t& KeyLineRow = Toolkit.KeyLineRow;
inline uint8_t& KeyLineAttribute = Toolkit.KeyLineAttribute;

void ResetToolkitGlobals();
