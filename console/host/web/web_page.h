#pragma once
// What the web host asks of the page around it. The page hands these to the
// program's factory as its page operations (web_page_library.js passes each
// call on); the ones marked as waiting give the browser its turn and resume
// the program afterwards.

#include <cstdint>

extern "C" {

// True when the page shows the program as on a monochrome display.
bool WebPageMonochrome();

// Hands over a frame: length bytes of cells, the cursor's screen cell and
// whether it shows. The host keeps to the frame cap; the page draws the last
// frame it was handed at its next animation frame, or at once when atFrame
// says the program runs from a sleep that ended at one.
void WebPagePresent(const uint8_t* cells, int length, int cursorColumn, int cursorRow, bool cursorVisible, bool atFrame);

void WebPageBell();

// The printer's name (length bytes, not NUL-terminated; empty for the first
// parallel printer), once at the start; and each piece printed, as bytes the
// page reads during the call.
void WebPageOpenPrinter(const char* name, int length);
void WebPagePrint(const uint8_t* bytes, int length);

// Waiting: until a key or a break is noted (WebPageWake) or, when maxMs is
// not negative, maxMs have passed.
void WebPageWaitForInput(int maxMs);

// Waiting: for milliseconds of wall time, or a little longer, until the
// first animation frame after them; true when it ended at an animation
// frame.
bool WebPageSleep(double milliseconds);

// Waiting: for the next animation frame, so that a frame handed over is
// drawn, or for the next turn of the event loop when none waits.
void WebPageYield();

// Ends a WebPageWaitForInput at once; called when a key or a break comes.
void WebPageWake();

// Shows the end page with the exit code and the diagnostic (null when none),
// the last frame handed over drawn, and waits for ever.
void WebPageExit(int code, const char* diagnostic);
}
