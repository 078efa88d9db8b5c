#pragma once
// Turns the cell buffer into terminal output: only the cells that differ from
// what the terminal shows, with the cheapest cursor moves and colour changes,
// all appended to one string that the host writes in a single call. Pure: it
// knows nothing of file descriptors or time.

#include <cstdint>
#include <string>

#include "console/host/screen_geometry.h"

struct FrameSettings {
    bool Utf8 = true;            // false: ASCII stand-ins for the glyphs
    int ColourCount = 256;       // 16 or more: bright colours; 8: bold for bright
    bool Monochrome = false;     // show attributes as a monochrome adapter does
    int OriginColumn = 1;        // terminal cell of screen cell (1, 1), for centring
    int OriginRow = 1;
    bool CursorShapeKnown = false;  // the terminal can be asked for an underline cursor
    // Erasing fills with the current background colour (terminfo's bce). Without
    // it a repaint cannot trust the cleared cells and writes every one.
    bool BackgroundErase = false;
};

// How every character byte and every attribute byte look under a session's
// settings, worked out at each repaint: a frame looks each cell it visits up
// in these few bytes rather than working its look out afresh every time.
struct FrameLooks {
    uint8_t InkCode[256] = {};    // the character a code with ink shows as; 0: it has none
    bool InkShows[256] = {};      // ink can be seen in this attribute
    uint8_t InkAttr[256] = {};    // the attribute as ink in it looks
    uint8_t BlankAttr[256] = {};  // the attribute as a blank in it looks
    uint16_t Pen[256] = {};       // the pen a cell that looks so needs
    char Glyph[256][3] = {};      // the bytes a shown character goes out as
    uint8_t GlyphLength[256] = {};
};

// What the terminal shows now, as far as the writer knows. Changing the
// settings between renders needs an InvalidateFrame in between.
struct TerminalFrame {
    bool Valid = false;          // false: the next render repaints everything
    // Character and attribute bytes as they look: a blank keeps only what
    // shows on a blank, an ASCII terminal holds the stand-in character.
    uint8_t Cells[ScreenBytes] = {};
    // The cells as last rendered, before folding: where they still match, the
    // terminal shows them already and a frame need not look at them.
    uint8_t Given[ScreenBytes] = {};
    int CursorColumn = 0;        // terminal position, 0 = unknown
    int CursorRow = 0;
    int Pen = -1;                // the writer's packed drawing state, -1 = unknown
    bool CursorShown = true;     // the terminal shows its cursor at the start of a session
    bool CursorShapeSent = false;
    FrameLooks Looks;
    // Room for a second way of writing a frame, kept from frame to frame so
    // that a frame allocates nothing.
    std::string Trial;
};

// Appends the bytes that make the terminal show cells with the cursor at
// screen cell (cursorColumn, cursorRow), shown or hidden, and updates frame.
// Appends nothing when nothing changed; a hidden cursor is left where it is.
// A shown cursor is made a blinking underline once per session when
// settings.CursorShapeKnown. Anything else the host writes to the terminal in
// between makes the frame unknown: call InvalidateFrame.
void RenderFrame(const FrameSettings& settings, TerminalFrame& frame, const uint8_t* cells,
                 int cursorColumn, int cursorRow, bool cursorVisible, std::string& out);

// Whether cells differ from those the last render was given, or the
// terminal's contents are unknown.
bool CellsDifferFromGiven(const TerminalFrame& frame, const uint8_t* cells);

// The terminal's contents are unknown (after a resize, a resume): the next
// render clears and repaints.
void InvalidateFrame(TerminalFrame& frame);
