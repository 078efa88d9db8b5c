#include "console/console.h"
#include "console/console_internal.h"
#include "console/host/host.h"

// A loop that asks KeyWaiting again and again with nothing else in between
// would spin a core; after this many misses in a row each further miss waits
// until input comes. A key or a break ends the wait at once, so the caller
// sees the same answers, only without the spinning, and without a timer
// waking it for nothing.
constexpr int IdleMissLimit = 64;

void PresentScreen()
{
    if (Console.OutputFailed) return;
    if (!HostPresent(ScreenCells, Console.CursorX, Console.CursorY)) {
        Console.OutputFailed = true;
        RunError(RunErrorDeviceWriteFault);
    }
}

bool KeyWaiting()
{
    PresentScreen();
    if (HostBreakPending() || HostKeyWaiting()) {
        Console.IdleMisses = 0;
        return true;
    }
    if (++Console.IdleMisses < IdleMissLimit) return false;
    HostIdleUntilInput();
    return HostBreakPending() || HostKeyWaiting();
}

uint8_t ReadKeyByte()
{
    Console.IdleMisses = 0;
    for (;;) {
        CheckBreak();
        if (HostKeyWaiting()) return HostReadKeyByte();
        PresentScreen();
        HostWaitForInput(-1);
    }
}

void DelayMs(unsigned milliseconds)
{
    Console.IdleMisses = 0;
    Console.AskedPauseMs += milliseconds;
    PresentScreen();
    HostDelayMs(milliseconds);
}

unsigned DelayUntilKey(unsigned milliseconds)
{
    Console.IdleMisses = 0;
    PresentScreen();
    const unsigned pauses = HostDelayUntilKey(milliseconds);
    Console.AskedPauseMs += pauses;
    return pauses;
}

uint16_t RandomBelow(uint16_t n) { return HostRandomBelow(n); }

void Randomize() { HostRandomize(); }
