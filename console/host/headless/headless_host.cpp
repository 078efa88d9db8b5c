#include "console/host/headless/headless_host.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "console/host/host.h"
#include "console/host/io_codes.h"

HeadlessHostRecord HeadlessHost;

// A KeyWaiting loop that has waited this many times in a row with nothing
// typed can never end: the script is missing a key.
constexpr int HeadlessIdleWaitLimit = 100000;

void ResetHeadlessHost() { HeadlessHost = HeadlessHostRecord{}; }

void TypeKeys(std::string_view keyBytes)
{
    for (char key : keyBytes) HeadlessHost.Keys.push_back(uint8_t(key));
}

void TypeKey(uint8_t key) { HeadlessHost.Keys.push_back(key); }

void TypeExtendedKey(uint8_t scan)
{
    HeadlessHost.Keys.push_back(0);
    HeadlessHost.Keys.push_back(scan);
}

void TypeBreak() { HeadlessHost.BreakPending = true; }

void AttachHeadlessPrinter()
{
    HeadlessHost.PrinterAttached = true;
    HeadlessHost.Printed.clear();
    HeadlessHost.PrintsTried = 0;
    HeadlessHost.PrinterFailsFrom = 0;
}

void TypeKeysAt(uint64_t atMs, std::string_view keyBytes)
{
    std::deque<HeadlessTimedKey>& timed = HeadlessHost.TimedKeys;
    auto at = std::upper_bound(timed.begin(), timed.end(), atMs,
                               [](uint64_t ms, const HeadlessTimedKey& key) { return ms < key.AtMs; });
    for (char key : keyBytes) at = std::next(timed.insert(at, HeadlessTimedKey{atMs, uint8_t(key)}));
}

// The timed keys whose moment has come join the keyboard queue.
static void TakeArrivedKeys()
{
    HeadlessHostRecord& host = HeadlessHost;
    while (!host.TimedKeys.empty() && host.TimedKeys.front().AtMs <= host.ClockMs) {
        host.Keys.push_back(host.TimedKeys.front().Key);
        host.TimedKeys.pop_front();
    }
}

// A wait that would end at wakeMs ends when the next timed key arrives, if
// that is sooner.
static uint64_t WakeForTimedKey(uint64_t wakeMs)
{
    const HeadlessHostRecord& host = HeadlessHost;
    if (host.TimedKeys.empty()) return wakeMs;
    return std::max(host.ClockMs, std::min(wakeMs, host.TimedKeys.front().AtMs));
}

void SeedRandom(uint64_t seed) { SeedRandomSource(HeadlessHost.Random, seed); }

void QueueRandom(std::initializer_list<uint16_t> values)
{
    for (uint16_t value : values) HeadlessHost.RandomQueue.push_back(value);
}

int RunHeadless(const std::function<void()>& body)
{
    try {
        body();
    } catch (const HeadlessExit& exit) {
        return exit.Code;
    } catch (const HeadlessStop&) {
        return HeadlessStopped;
    }
    return HeadlessReturned;
}

void StopHeadless() { throw HeadlessStop{}; }

static void CallWaitHook(HeadlessWait kind, unsigned milliseconds)
{
    if (HeadlessHost.WaitHook) HeadlessHost.WaitHook(kind, milliseconds);
}

void HostStart() {}

bool HostPresent(const uint8_t*, int cursorColumn, int cursorRow)
{
    HeadlessHost.Presents++;
    HeadlessHost.PresentedColumn = cursorColumn;
    HeadlessHost.PresentedRow = cursorRow;
    return !HeadlessHost.FailPresent;
}

void HostSetCursorVisible(bool visible) { HeadlessHost.CursorVisible = visible; }

bool HostIsMonochrome() { return HeadlessHost.Monochrome; }

void HostBell() { HeadlessHost.Bells++; }

bool HostKeyWaiting()
{
    TakeArrivedKeys();
    if (HeadlessHost.Keys.empty()) return false;
    HeadlessHost.IdleWaitsInARow = 0;
    return true;
}

uint8_t HostReadKeyByte()
{
    const uint8_t key = HeadlessHost.Keys.front();
    HeadlessHost.Keys.pop_front();
    HeadlessHost.KeyReads.push_back(HeadlessKeyRead{key, HeadlessHost.ClockMs});
    return key;
}

void HostWaitForInput(int maxMs)
{
    if (maxMs < 0) {
        // A blocking read sleeps until the next timed key arrives.
        if (HeadlessHost.Keys.empty() && !HeadlessHost.TimedKeys.empty())
            HeadlessHost.ClockMs = std::max(HeadlessHost.ClockMs, HeadlessHost.TimedKeys.front().AtMs);
        TakeArrivedKeys();
        CallWaitHook(HeadlessWait::KeyRead, 0);
        if (HeadlessHost.Keys.empty() && !HeadlessHost.BreakPending)
            throw HeadlessScriptError("the program waits for a key that the script never types");
        return;
    }
    HeadlessHost.ClockMs = WakeForTimedKey(HeadlessHost.ClockMs + unsigned(maxMs));
    CallWaitHook(HeadlessWait::Idle, unsigned(maxMs));
    if (++HeadlessHost.IdleWaitsInARow > HeadlessIdleWaitLimit)
        throw HeadlessScriptError("the program polls for a key that the script never types");
}

bool HostBreakPending() { return HeadlessHost.BreakPending; }

void HostTakeBreak()
{
    HeadlessHost.BreakPending = false;
    HeadlessHost.Keys.clear();
}

void HostDelayMs(unsigned milliseconds)
{
    HeadlessHost.ClockMs += milliseconds;
    CallWaitHook(HeadlessWait::Delay, milliseconds);
}

void HostOpenPrinter(std::string_view name)
{
    HeadlessHost.PrinterOpened = true;
    HeadlessHost.PrinterName = std::string(name);
}

int16_t HostPrintBytes(std::string_view bytes)
{
    ++HeadlessHost.PrintsTried;
    if (HeadlessHost.PrinterFailsFrom != 0 && HeadlessHost.PrintsTried >= HeadlessHost.PrinterFailsFrom)
        return IoDeviceWriteFault;
    if (!HeadlessHost.PrinterAttached) return IoPrinterNotOpen;
    HeadlessHost.Printed.emplace_back(bytes);
    return 0;
}

unsigned HostDelayUntilKey(unsigned milliseconds)
{
    for (unsigned pauses = 1; pauses <= milliseconds; ++pauses) {
        HostDelayMs(1);
        if (HeadlessHost.BreakPending || HostKeyWaiting()) return pauses;
    }
    return milliseconds;
}

static uint16_t DrawBelow(uint16_t n)
{
    if (HeadlessHost.RandomQueue.empty()) return RandomSourceBelow(HeadlessHost.Random, n);
    const uint16_t value = HeadlessHost.RandomQueue.front();
    HeadlessHost.RandomQueue.pop_front();
    if (n == 0 ? value != 0 : value >= n)
        throw HeadlessScriptError("queued random value " + std::to_string(value) +
                                  " does not fit RandomBelow(" + std::to_string(n) + ")");
    return value;
}

uint16_t HostRandomBelow(uint16_t n)
{
    const uint16_t value = DrawBelow(n);
    if (HeadlessHost.RecordDraws) {
        HeadlessHost.DrawBounds.push_back(n);
        HeadlessHost.Draws.push_back(HeadlessDraw{n, value, HeadlessHost.ClockMs});
    }
    return value;
}

void HostRandomize() {}

void HostExit(int code, const char*) { throw HeadlessExit{code}; }
