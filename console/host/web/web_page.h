#pragma once
// What the web host asks of the page around it. The page script defines
// these (web_page_library.js hands each call to it); the ones marked as
// waiting give the browser its turn and resume the program afterwards.

#include <cstdint>

extern "C" {

// True when the page shows the program as on a monochrome display.
bool WebPageMonochrome();

// Hands over the cells, the cursor's screen cell and whether it shows; the
// page draws what changed at its next animation frame.
void WebPagePresent(const uint8_t* cells, int cursorColumn, int cursorRow, bool cursorVisible);

void WebPageBell();

// The printer's name (length bytes, not NUL-terminated; empty for the first
// parallel printer), once at the start; and each piece printed, as bytes.
void WebPageOpenPrinter(const char* name, int length);
void WebPagePrint(const uint8_t* bytes, int length);

// Waiting: until a key or a break is noted (WebPageWake) or, when maxMs is
// not negative, maxMs have passed.
void WebPageWaitForInput(int maxMs);

// Waiting: for milliseconds of wall time.
void WebPageSleep(double milliseconds);

// Waiting: for the next animation frame, so that a pending change is drawn,
// or for the next turn of the event loop when none is.
void WebPageYield();

// Ends a WebPageWaitForInput at once; called when a key or a break comes.
void WebPageWake();

// Draws the last cells at once, shows the end page with the exit code and the
// diagnostic (null when none), and waits for ever.
void WebPageExit(int code, const char* diagnostic);
}
