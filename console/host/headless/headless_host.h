#pragma once
// The host the tests link: keys come from a script, time is a virtual clock
// that delays advance at once, random numbers are seeded or fed from a queue,
// and ExitProgram hands its code back to the test instead of ending the
// process. Everything it observes (cursor, bell, presented frames) can be read.

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/host/random_source.h"
#include "console/host/shown_frame.h"
#include "console/host/wake_plan.h"

enum class HeadlessWait {
    Delay,     // DelayMs; the clock has already moved on
    Idle,      // a KeyWaiting loop that found nothing for a while; the
               // clock has moved on to the next timed key, if one is coming
    KeyRead,   // ReadKeyByte with no key in the script
};

// A key byte that reaches the keyboard at a moment of the virtual clock.
struct HeadlessTimedKey {
    uint64_t AtMs = 0;
    uint8_t Key = 0;
};

// One RandomBelow(Bound) that gave Value at ClockMs.
struct HeadlessDraw {
    uint16_t Bound = 0;
    uint16_t Value = 0;
    uint64_t ClockMs = 0;
    bool operator==(const HeadlessDraw&) const = default;
};

// One key byte the program read, and when.
struct HeadlessKeyRead {
    uint8_t Key = 0;
    uint64_t ClockMs = 0;
    bool operator==(const HeadlessKeyRead&) const = default;
};

// One frame the sleeping process sent (see HeadlessHostRecord::Sleeps).
struct HeadlessFrame {
    int64_t AtNs = 0;        // the process's clock when it went out
    uint64_t ClockMs = 0;    // where the logic stood then
    size_t ScreenHash = 0;   // of the cells it showed
    bool CarriesKey = false;
};

struct HeadlessHostRecord {
    std::deque<uint8_t> Keys;
    std::deque<HeadlessTimedKey> TimedKeys;  // not arrived yet, in order of arrival
    bool BreakPending = false;
    uint64_t ClockMs = 0;
    RandomSource Random;
    std::deque<uint16_t> RandomQueue;   // drawn first, in order, while not empty
    bool RecordDraws = false;
    std::vector<uint16_t> DrawBounds;   // n of every RandomBelow(n), when recorded
    std::vector<HeadlessDraw> Draws;    // every draw in full, when recorded
    std::vector<HeadlessKeyRead> KeyReads;  // every key byte read
    bool Monochrome = false;
    bool FailPresent = false;           // the screen can no longer be shown
    bool CursorVisible = true;
    int Bells = 0;
    int Presents = 0;
    int PresentedColumn = 0;            // cursor position of the last present
    int PresentedRow = 0;
    int IdleWaitsInARow = 0;
    // The printer: nothing takes what is printed until a test attaches one.
    bool PrinterAttached = false;
    bool PrinterOpened = false;         // the start opened it, with PrinterName
    std::string PrinterName;
    std::vector<std::string> Printed;   // every piece the printer took, in order
    uint32_t PrintsTried = 0;
    // This print (counted as PrintsTried counts) and every later one fail as
    // a device fault, like a printer going off line; 0 for never.
    uint32_t PrinterFailsFrom = 0;
    std::function<void(HeadlessWait kind, unsigned milliseconds)> WaitHook;

    // The process as a host that sleeps from frame to frame runs it
    // (wake_plan.h), when Sleeps is set: ClockMs is where the program's logic
    // stands, WakeNs the process's own clock, which moves from wake to wake.
    // Timed keys and breaks come by WakeNs and are the program's by ClockMs.
    bool Sleeps = false;
    int64_t WakeNs = 0;
    uint64_t Wakes = 0;
    WakePlan Plan;
    std::vector<HeadlessFrame> Frames;
    // How late each wake comes after the moment it was meant for, taken in
    // turn and over again; none when empty.
    std::vector<int64_t> WakeLatenessNs;
    size_t LatenessTaken = 0;
    ShownFrame Shown;                   // what the last frame showed
    const uint8_t* Cells = nullptr;     // the cells of the last present
    bool KeyTaken = false;              // a key byte was read since the last present
    uint64_t BreakAtMs = 0;             // a break still to come at this moment, when BreakTimed
    bool BreakTimed = false;
};

extern HeadlessHostRecord HeadlessHost;

void ResetHeadlessHost();

// Key bytes as the console gives them: an extended key is 0 then its scan code.
void TypeKeys(std::string_view keyBytes);
void TypeKey(uint8_t key);
void TypeExtendedKey(uint8_t scan);
// Ctrl-Break.
void TypeBreak();
// Ctrl-Break when the clock reaches atMs.
void TypeBreakAt(uint64_t atMs);
// Key bytes that arrive when the virtual clock reaches atMs; arrivals are
// typed in order of their times.
void TypeKeysAt(uint64_t atMs, std::string_view keyBytes);

// A printer that takes everything from now on, with nothing printed yet.
void AttachHeadlessPrinter();

void SeedRandom(uint64_t seed);
void QueueRandom(std::initializer_list<uint16_t> values);

// Thrown by ExitProgram through the host; RunHeadless catches it.
struct HeadlessExit {
    int Code;
};
// Thrown by StopHeadless from a wait hook, to end an endless loop.
struct HeadlessStop {};
// The program waits for a key the script never types, or a queued random
// value does not fit its draw: the test itself is wrong.
struct HeadlessScriptError : std::logic_error {
    using std::logic_error::logic_error;
};

constexpr int HeadlessReturned = -1;  // the body returned by itself
constexpr int HeadlessStopped = -2;   // a hook stopped it

// Runs body; gives the exit code of ExitProgram, HeadlessReturned or
// HeadlessStopped.
int RunHeadless(const std::function<void()>& body);
[[noreturn]] void StopHeadless();
