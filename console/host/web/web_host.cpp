#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "console/host/host.h"
#include "console/host/key_codes.h"
#include "console/host/random_source.h"
#include "console/host/screen_geometry.h"
#include "console/host/glyphs.h"
#include "console/host/key_queue.h"
#include "console/host/key_sequences.h"
#include "console/host/monotonic_clock.h"
#include "console/host/pacing.h"
#include "console/host/shown_frame.h"
#include "console/host/web/web_keys.h"
#include "console/host/web/web_page.h"

// Room for a key's name or code that the page hands over, as long as the
// browser's key names and codes are.
constexpr size_t WebKeyTextBytes = 32;

struct WebHostRecord {
    bool Started = false;
    bool Monochrome = false;
    bool CursorVisible = true;
    const uint8_t* Cells = nullptr;        // the console's cells, as last presented
    int CursorColumn = 0;
    int CursorRow = 0;
    bool FramePending = false;             // the cells differ from the frame last handed over
    bool KeyTaken = false;                 // a key has been read since the last present
    int64_t LastFrameNs = TimeLongAgo;     // when the last frame was handed over
    ShownFrame Shown;                      // what the page was last handed
    WebProgramKeys ProgramKeys;            // the keys the program reads, as the page says
    KeyQueue Keys;                         // keys the program has not read yet
    bool BreakPending = false;
    bool Ended = false;                    // the program has ended; keys go nowhere
    int64_t DelayDeadlineNs = TimeLongAgo;
    int64_t LastYieldNs = TimeLongAgo;     // when the browser last had its turn
    char PageKeyText[2 * WebKeyTextBytes] = {};  // where the page writes a key it gives
    char PageFacts[512] = {};              // what the page takes from the host, as JSON
    RandomSource Random;
};

static WebHostRecord WebHost;

// A key for the program, or for the browser when the mapping leaves it
// there; true when the program took it.
static bool TakeKey(const WebKeyEvent& event)
{
    WebHostRecord& host = WebHost;
    if (host.Ended) return false;
    const WebKey key = MapWebKey(event, host.ProgramKeys);
    switch (key.Route) {
    case WebKeyRoute::Browser:
        return false;
    case WebKeyRoute::Break:
        host.BreakPending = true;
        break;
    case WebKeyRoute::Queue:
        switch (QueueKey(host.Keys, QueuedKey{key.Code, key.Scan, false, MonotonicNs()})) {
        case KeyQueued::Queued: break;
        case KeyQueued::DroppedRingBell: WebPageBell(); return true;
        case KeyQueued::Dropped: return true;
        }
        break;
    }
    WebPageWake();
    return true;
}

void HostStart()
{
    WebHostRecord& host = WebHost;
    if (host.Started) return;
    host.Started = true;
    host.Monochrome = WebPageMonochrome();
}

// markNs: when the frame counts as handed over, for the cap.
static void HandOverFrame(int64_t markNs)
{
    WebHostRecord& host = WebHost;
    host.FramePending = false;
    NoteFrameShown(host.Shown, host.Cells, host.CursorColumn, host.CursorRow, host.CursorVisible);
    host.LastFrameNs = markNs;
    WebPagePresent(host.Shown.Cells, ScreenBytes, host.CursorColumn, host.CursorRow, host.CursorVisible);
}

static int64_t FrameWakeNs() { return WebHost.FramePending ? FrameDueNs(WebHost.LastFrameNs) : TimeNever; }

static void PresentIfDue(int64_t nowNs)
{
    const WebHostRecord& host = WebHost;
    if (host.FramePending && nowNs >= FrameDueNs(host.LastFrameNs))
        HandOverFrame(DueFrameMarkNs(host.LastFrameNs, nowNs));
}

// The page draws at its next animation frame what it was handed last; the
// frame cap is kept here, as on the terminal.
bool HostPresent(const uint8_t* cells, int cursorColumn, int cursorRow)
{
    WebHostRecord& host = WebHost;
    host.Cells = cells;
    host.CursorColumn = cursorColumn;
    host.CursorRow = cursorRow;
    // The first present after a key was read shows what the key did.
    const bool carriesKey = host.KeyTaken;
    host.KeyTaken = false;
    if (!FrameDiffersFromShown(host.Shown, cells, cursorColumn, cursorRow, host.CursorVisible)) {
        host.FramePending = false;
        return true;
    }
    const int64_t nowNs = MonotonicNs();
    if (FrameGoesOutNow(nowNs, host.LastFrameNs, carriesKey, !KeyQueueEmpty(host.Keys)))
        HandOverFrame(nowNs);
    else
        host.FramePending = true;
    return true;
}

void HostSetCursorVisible(bool visible) { WebHost.CursorVisible = visible; }

bool HostIsMonochrome() { return WebHost.Monochrome; }

void HostBell() { WebPageBell(); }

bool HostKeyWaiting() { return !KeyQueueEmpty(WebHost.Keys); }

uint8_t HostReadKeyByte()
{
    WebHost.KeyTaken = true;
    return TakeKeyByte(WebHost.Keys);
}

// A frame held back by the cap goes out when it is due, whatever the wait.
void HostWaitForInput(int maxMs)
{
    WebHostRecord& host = WebHost;
    const int64_t untilNs = CallerWakeNs(maxMs, MonotonicNs());
    for (;;) {
        const int64_t nowNs = MonotonicNs();
        if (host.BreakPending || !KeyQueueEmpty(host.Keys)) return;
        PresentIfDue(nowNs);
        if (nowNs >= untilNs) return;
        const int64_t wakeNs = std::min(untilNs, FrameWakeNs());
        WebPageWaitForInput(wakeNs == TimeNever ? -1 : int((wakeNs - nowNs + NanosPerMs - 1) / NanosPerMs));
        host.LastYieldNs = MonotonicNs();
    }
}

void HostIdleUntilInput() { HostWaitForInput(-1); }

bool HostBreakPending() { return WebHost.BreakPending; }

void HostTakeBreak()
{
    WebHost.BreakPending = false;
    ClearKeyQueue(WebHost.Keys);
}

// The browser clamps short timers to about 4 ms, so a pause of 1 ms may take
// four: the running deadline pays that back by not sleeping at all through
// the pauses after it. A sleep ends early for a frame the cap held back, and
// between sleeps the page still gets its turn whenever a frame would
// otherwise wait for it.
void HostDelayMs(unsigned milliseconds)
{
    WebHostRecord& host = WebHost;
    host.DelayDeadlineNs = NextDelayDeadline(host.DelayDeadlineNs, MonotonicNs(), milliseconds);
    for (;;) {
        const int64_t nowNs = MonotonicNs();
        PresentIfDue(nowNs);
        if (nowNs >= host.DelayDeadlineNs) break;
        const int64_t wakeNs = std::min(host.DelayDeadlineNs, FrameWakeNs());
        WebPageSleep(double(wakeNs - nowNs) / double(NanosPerMs));
        host.LastYieldNs = MonotonicNs();
    }
    if (MonotonicNs() - host.LastYieldNs >= FrameIntervalNs) {
        WebPageYield();
        host.LastYieldNs = MonotonicNs();
    }
}

// Pause by pause, as the loop of single pauses would go: each one may give
// the page its turn, and keys come in only then.
unsigned HostDelayUntilKey(unsigned milliseconds)
{
    for (unsigned pauses = 1; pauses <= milliseconds; ++pauses) {
        HostDelayMs(1);
        if (WebHost.BreakPending || !KeyQueueEmpty(WebHost.Keys)) return pauses;
    }
    return milliseconds;
}

// The page's printer takes every byte: its paper is the panel below the
// screen, and the bytes can be saved from there exactly as printed.
void HostOpenPrinter(std::string_view name) { WebPageOpenPrinter(name.data(), int(name.size())); }

int16_t HostPrintBytes(std::string_view bytes)
{
    WebPagePrint(reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
    return 0;
}

uint16_t HostRandomBelow(uint16_t n) { return RandomSourceBelow(WebHost.Random, n); }

void HostRandomize() { SeedRandomSourceFromClock(WebHost.Random); }

void HostExit(int code, const char* diagnostic)
{
    if (WebHost.FramePending) HandOverFrame(MonotonicNs());
    WebHost.Ended = true;
    for (;;) WebPageExit(code, diagnostic);
}

// Every key of the page, from the keyboard, its on-screen controls, its text
// box or a gamepad, comes in here as the keydown the keyboard sends for it,
// with its modifiers as KeyModifier bits: the program gets the keyboard's
// bytes whichever way the key came. 1 when the program took the key, and the
// page keeps it from the browser. The page writes the key's name and code as
// NUL-terminated UTF-8 into the two halves of WebHostKeyText, since nothing
// of the program's stack is the page's while the program waits.
extern "C" EMSCRIPTEN_KEEPALIVE char* WebHostKeyText() { return WebHost.PageKeyText; }

static WebKeyEvent PageKeyEvent(const char* key, const char* code, int modifiers)
{
    return WebKeyEvent{key, code, (modifiers & KeyModifierCtrl) != 0, (modifiers & KeyModifierAlt) != 0,
                       (modifiers & KeyModifierShift) != 0, (modifiers & KeyModifierMeta) != 0};
}

extern "C" EMSCRIPTEN_KEEPALIVE int WebHostPressKey(const char* key, const char* code, int modifiers)
{
    return TakeKey(PageKeyEvent(key, code, modifiers)) ? 1 : 0;
}

// What WebHostPressKey would do with a key, without doing it: the page's text
// box holds what it was given until the program's queue has room, and asks
// first whether a key is the program's at all.
extern "C" EMSCRIPTEN_KEEPALIVE int WebHostKeyRoute(const char* key, const char* code, int modifiers)
{
    return int(MapWebKey(PageKeyEvent(key, code, modifiers), WebHost.ProgramKeys).Route);
}

// The keys the program reads, from the program's own page data, handed over
// before the program starts: every other key is the browser's. A key read is
// named as the keydown that gives it; 0 when that gives no key.
extern "C" EMSCRIPTEN_KEEPALIVE int WebHostReadsKey(const char* key, const char* code, int modifiers)
{
    return AddWebKey(WebHost.ProgramKeys, PageKeyEvent(key, code, modifiers)) ? 1 : 0;
}

// The printable characters, typed.
extern "C" EMSCRIPTEN_KEEPALIVE void WebHostReadsTyping() { AddTypedKeys(WebHost.ProgramKeys); }

extern "C" EMSCRIPTEN_KEEPALIVE void WebHostReadsEveryKey() { WebHost.ProgramKeys = EveryWebKey(); }

// How many more typed keys the program's queue takes now.
extern "C" EMSCRIPTEN_KEEPALIVE int WebHostKeyRoom()
{
    const WebHostRecord& host = WebHost;
    return host.Ended ? 0 : TypedKeyRoom(host.Keys);
}

// The page draws every glyph from the font by the Unicode character of its
// code, and shows printouts in them.
extern "C" EMSCRIPTEN_KEEPALIVE const char* WebHostGlyphText(int code) { return GlyphUtf8(uint8_t(code)).data(); }

// The screen's shape, the attribute byte's bits, the modifier bits of the
// keys it gives and what WebHostKeyRoute answers, the room for a key's texts
// and the frame interval, for the page to take once rather than restate.
extern "C" EMSCRIPTEN_KEEPALIVE const char* WebHostPageFacts()
{
    char* facts = WebHost.PageFacts;
    std::snprintf(facts, sizeof WebHost.PageFacts,
                  R"({"columns":%d,"rows":%d,"bytesPerCell":%d,"screenBytes":%d,)"
                  R"("attribute":{"foreground":%d,"background":%d,"backgroundShift":%d,"blink":%d,"intense":%d},)"
                  R"("modifiers":{"shift":%d,"alt":%d,"ctrl":%d,"meta":%d},)"
                  R"("routes":{"%d":"browser","%d":"key","%d":"break"},)"
                  R"("keyTextBytes":%d,"frameIntervalMs":%.6f})",
                  ScreenColumns, ScreenRows, ScreenBytesPerCell, ScreenBytes, AttributeForegroundMask,
                  AttributeBackgroundMask, AttributeBackgroundShift, AttributeBlink, AttributeIntense,
                  KeyModifierShift, KeyModifierAlt, KeyModifierCtrl, KeyModifierMeta,
                  int(WebKeyRoute::Browser), int(WebKeyRoute::Queue), int(WebKeyRoute::Break), int(WebKeyTextBytes),
                  double(FrameIntervalNs) / double(NanosPerMs));
    return facts;
}
