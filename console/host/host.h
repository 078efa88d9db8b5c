#pragma once
// The few plain operations the console needs from the world outside. Exactly
// one host defines them all: the terminal host in the program, the headless
// host in the tests, the web host on a page. Which one is decided when linking.

#include <cstdint>
#include <string_view>

// Takes over the outside world (for a terminal: raw mode, the alternate
// screen). Ends the program with a message on standard error and code 1 when
// that cannot be done.
void HostStart();

// Called at every wait point with the cells and the cursor's screen position.
// The host shows what changed, at most about 60 times a second, and never
// leaves a change unshown for longer than one frame interval. False when the
// output failed for good.
bool HostPresent(const uint8_t* cells, int cursorColumn, int cursorRow);
void HostSetCursorVisible(bool visible);
bool HostIsMonochrome();
void HostBell();

// A decoded key byte can be read at once. Never blocks.
bool HostKeyWaiting();
// The next key byte; only called after HostKeyWaiting answered true.
uint8_t HostReadKeyByte();
// Blocks until input may have arrived, a break came, or about maxMs passed;
// maxMs < 0 means no limit of the caller's.
void HostWaitForInput(int maxMs);
// Blocks until a key byte or a break may have come: a loop that asks
// HostKeyWaiting again and again has found nothing many times in a row and
// has nothing else to do. A frame held back by the cap still goes out.
void HostIdleUntilInput();

// A Ctrl-Break (Ctrl-C, SIGINT) has arrived and not been taken yet.
bool HostBreakPending();
// Takes the pending break and discards every pending key.
void HostTakeBreak();

// Sleeps to a running deadline, so the overshoot of one pause is paid back by
// the next.
void HostDelayMs(unsigned milliseconds);
// Sleeps like that many calls of HostDelayMs(1) on the same running deadline,
// but ends at the end of the first of those pauses at which a key byte or a
// break is waiting: a key that arrives inside a pause waits for its end, as
// it would for a poll after it. Returns how many pauses passed, 1 to
// milliseconds (0 for 0).
unsigned HostDelayUntilKey(unsigned milliseconds);

// The printer. HostOpenPrinter is called once at the run-time start with the
// name the program gave its printer (empty: the first parallel printer); a
// printer that cannot be opened does not stop the start. HostPrintBytes sends
// bytes as one piece, which has left the program when it returns: 0 when
// every byte was taken, else an I/O code (103 not open, 160 device write fault).
void HostOpenPrinter(std::string_view name);
int16_t HostPrintBytes(std::string_view bytes);

uint16_t HostRandomBelow(uint16_t n);
void HostRandomize();

// Restores what HostStart took over and ends the process with code; a
// diagnostic, when given, goes to standard error afterwards.
[[noreturn]] void HostExit(int code, const char* diagnostic);
