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

void TypeBreakAt(uint64_t atMs)
{
    HeadlessHost.BreakTimed = true;
    HeadlessHost.BreakAtMs = atMs;
}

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

// The timed keys whose moment has come join the keyboard queue, and a timed
// break whose moment has come is pending.
static void TakeArrivedKeys()
{
    HeadlessHostRecord& host = HeadlessHost;
    while (!host.TimedKeys.empty() && host.TimedKeys.front().AtMs <= host.ClockMs) {
        host.Keys.push_back(host.TimedKeys.front().Key);
        host.TimedKeys.pop_front();
    }
    if (host.BreakTimed && host.BreakAtMs <= host.ClockMs) {
        host.BreakTimed = false;
        host.BreakPending = true;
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

static int64_t NsOfMs(uint64_t ms) { return int64_t(ms) * NanosPerMs; }

// When the first key or break came, by the process's clock, that the program
// has not taken; TimeNever when none has.
static int64_t FirstArrivalNs()
{
    const HeadlessHostRecord& host = HeadlessHost;
    if (!host.Keys.empty() || host.BreakPending) return NsOfMs(host.ClockMs);
    int64_t firstNs = TimeNever;
    if (!host.TimedKeys.empty() && NsOfMs(host.TimedKeys.front().AtMs) <= host.WakeNs)
        firstNs = NsOfMs(host.TimedKeys.front().AtMs);
    if (host.BreakTimed && NsOfMs(host.BreakAtMs) <= host.WakeNs) firstNs = std::min(firstNs, NsOfMs(host.BreakAtMs));
    return firstNs;
}

// The next key or break to come after the process's clock, which wakes it.
static int64_t NextArrivalNs()
{
    const HeadlessHostRecord& host = HeadlessHost;
    int64_t nextNs = TimeNever;
    const auto next = std::find_if(host.TimedKeys.begin(), host.TimedKeys.end(),
                                   [&](const HeadlessTimedKey& key) { return NsOfMs(key.AtMs) > host.WakeNs; });
    if (next != host.TimedKeys.end()) nextNs = NsOfMs(next->AtMs);
    if (host.BreakTimed && NsOfMs(host.BreakAtMs) > host.WakeNs) nextNs = std::min(nextNs, NsOfMs(host.BreakAtMs));
    return nextNs;
}

static void SleepUntil(int64_t wakeNs)
{
    HeadlessHostRecord& host = HeadlessHost;
    const int64_t untilNs = std::min(wakeNs, NextArrivalNs());
    if (untilNs == TimeNever) throw HeadlessScriptError("the process sleeps for ever inside a pause");
    int64_t lateNs = 0;
    if (!host.WakeLatenessNs.empty()) lateNs = host.WakeLatenessNs[host.LatenessTaken++ % host.WakeLatenessNs.size()];
    host.WakeNs = std::max(host.WakeNs, untilNs) + lateNs;
    host.Wakes++;
}

static bool FrameDiffers(const uint8_t* cells, int cursorColumn, int cursorRow)
{
    return FrameDiffersFromShown(HeadlessHost.Shown, cells, cursorColumn, cursorRow, HeadlessHost.CursorVisible);
}

// As a terminal's frame, one that changes nothing in the end sends nothing.
static void ShowFrame()
{
    HeadlessHostRecord& host = HeadlessHost;
    if (host.Cells != nullptr && !FrameDiffers(host.Cells, host.PresentedColumn, host.PresentedRow)) {
        NoteFrameUnchanged(host.Plan);
        return;
    }
    if (host.Cells != nullptr) {
        const std::string_view cells(reinterpret_cast<const char*>(host.Cells), ScreenBytes);
        host.Frames.push_back(HeadlessFrame{host.WakeNs, host.ClockMs, std::hash<std::string_view>{}(cells),
                                            host.Plan.CarriesKey});
        NoteFrameShown(host.Shown, host.Cells, host.PresentedColumn, host.PresentedRow, host.CursorVisible);
    }
    NoteFrameWentOut(host.Plan, host.WakeNs);
}

// The process sleeps through the logic's pause as the terminal's does,
// showing the frames that fall due in it; gives the moment it ended.
static int64_t SleepThroughPause(const PauseSpan& pause)
{
    for (;;) {
        const PauseNext next = NextPauseStep(HeadlessHost.Plan, pause, HeadlessHost.WakeNs, FirstArrivalNs());
        switch (next.Step) {
        case PauseStep::End:
            return next.AtNs;
        case PauseStep::Present:
            ShowFrame();
            break;
        case PauseStep::Sleep:
            SleepUntil(next.AtNs);
            break;
        }
    }
}

// The logic waits for input that comes at atMs, the process's frames going
// out meanwhile; then it stands there.
static void WaitForInputAt(uint64_t atMs)
{
    HeadlessHostRecord& host = HeadlessHost;
    if (host.Sleeps && atMs > host.ClockMs) SleepThroughPause(PauseSpan{NsOfMs(host.ClockMs), NsOfMs(atMs), 0});
    host.ClockMs = std::max(host.ClockMs, atMs);
}

void HostStart() {}

bool HostPresent(const uint8_t* cells, int cursorColumn, int cursorRow)
{
    HeadlessHostRecord& host = HeadlessHost;
    host.Presents++;
    host.PresentedColumn = cursorColumn;
    host.PresentedRow = cursorRow;
    if (host.Sleeps) {
        host.Cells = cells;
        const bool carriesKey = host.KeyTaken;
        host.KeyTaken = false;
        TakeArrivedKeys();
        if (host.Plan.FramePending || FrameDiffers(cells, cursorColumn, cursorRow))
            NoteFramePending(host.Plan, carriesKey && host.Keys.empty());
    }
    return !host.FailPresent;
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
    HeadlessHost.KeyTaken = true;
    const uint8_t key = HeadlessHost.Keys.front();
    HeadlessHost.Keys.pop_front();
    HeadlessHost.KeyReads.push_back(HeadlessKeyRead{key, HeadlessHost.ClockMs});
    return key;
}

// When the next timed key or break comes, when nothing waits now; the clock
// when something does, or nothing is coming.
static uint64_t NextInputMs()
{
    const HeadlessHostRecord& host = HeadlessHost;
    if (!host.Keys.empty() || host.BreakPending) return host.ClockMs;
    uint64_t nextMs = UINT64_MAX;
    if (!host.TimedKeys.empty()) nextMs = host.TimedKeys.front().AtMs;
    if (host.BreakTimed) nextMs = std::min(nextMs, host.BreakAtMs);
    return nextMs == UINT64_MAX ? host.ClockMs : nextMs;
}

void HostWaitForInput(int maxMs)
{
    if (maxMs < 0) {
        // A blocking read sleeps until the next timed key arrives.
        WaitForInputAt(NextInputMs());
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

void HostIdleUntilInput()
{
    const uint64_t beforeMs = HeadlessHost.ClockMs;
    WaitForInputAt(NextInputMs());
    CallWaitHook(HeadlessWait::Idle, unsigned(HeadlessHost.ClockMs - beforeMs));
    if (++HeadlessHost.IdleWaitsInARow > HeadlessIdleWaitLimit)
        throw HeadlessScriptError("the program polls for a key that the script never types");
}

bool HostBreakPending()
{
    if (HeadlessHost.BreakTimed) TakeArrivedKeys();
    return HeadlessHost.BreakPending;
}

void HostTakeBreak()
{
    HeadlessHost.BreakPending = false;
    HeadlessHost.Keys.clear();
}

// The logic's clock moves on by one pause.
static void PassPause(unsigned milliseconds)
{
    HeadlessHost.ClockMs += milliseconds;
    CallWaitHook(HeadlessWait::Delay, milliseconds);
}

void HostDelayMs(unsigned milliseconds)
{
    HeadlessHostRecord& host = HeadlessHost;
    if (host.Sleeps) {
        const int64_t startNs = NsOfMs(host.ClockMs);
        SleepThroughPause(PauseSpan{startNs, startNs + int64_t(milliseconds) * NanosPerMs, 0});
    }
    PassPause(milliseconds);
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

// The logic's pauses go by one at a time, as a look after each would see
// them, wherever the sleeping process ended the pause: a key a wait hook
// types ends it at once.
unsigned HostDelayUntilKey(unsigned milliseconds)
{
    HeadlessHostRecord& host = HeadlessHost;
    if (host.Sleeps && milliseconds > 0) {
        const int64_t startNs = NsOfMs(host.ClockMs);
        SleepThroughPause(PauseSpan{startNs, startNs + int64_t(milliseconds) * NanosPerMs, milliseconds});
    }
    for (unsigned pauses = 1; pauses <= milliseconds; ++pauses) {
        PassPause(1);
        if (HostKeyWaiting() || HeadlessHost.BreakPending) return pauses;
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
