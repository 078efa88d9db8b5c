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
};

extern ToolkitRecord Toolkit;

inline uint8_t& SchemeBackground = Toolkit.SchemeBackground;
inline uint8_t& SchemeForeground = Toolkit.SchemeForeground;
inline int16_t& LastIoStatus = Toolkit.LastIoStatus;
inline uint8_t& HelpForeground = Toolkit.HelpForeground;
inline bool& PrintingToFile = Toolkit.PrintingToFile;

void ResetToolkitGlobals();
