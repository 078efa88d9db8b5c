#pragma once
// The toolkit's shared settings and status. Like every variable of the program
// they are 0 (false, black) when the program starts.

#include <cstdint>

struct ToolkitRecord {
    uint8_t SchemeBackground = 0;   // background of every frame DrawFrame draws, 0..7
    uint8_t SchemeForeground = 0;   // foreground of the comment pages, 0..15
    int16_t LastIoStatus = 0;       // outcome of the last help-file or printer operation
    uint8_t HelpForeground = 0;     // text colour of the help page
    bool PrintingToFile = false;    // help topic 7 shows topic 23 instead
    int8_t CurrentRecord = 0;       // record number the game hands to the field editor
    bool ChangesMade = false;       // the user changed a text; nothing clears it
    uint8_t HighlightMode = 0;      // 2: comment pages show search-term hits
    bool CommentInsertMode = false; // the comment editor's insert mode, kept between lines
};

extern ToolkitRecord Toolkit;

inline uint8_t& SchemeBackground = Toolkit.SchemeBackground;
inline uint8_t& SchemeForeground = Toolkit.SchemeForeground;
inline int16_t& LastIoStatus = Toolkit.LastIoStatus;
inline uint8_t& HelpForeground = Toolkit.HelpForeground;
inline bool& PrintingToFile = Toolkit.PrintingToFile;
inline int8_t& CurrentRecord = Toolkit.CurrentRecord;
inline bool& ChangesMade = Toolkit.ChangesMade;
inline uint8_t& HighlightMode = Toolkit.HighlightMode;
inline bool& CommentInsertMode = Toolkit.CommentInsertMode;

void ResetToolkitGlobals();
