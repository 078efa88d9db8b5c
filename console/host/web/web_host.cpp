#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <string_view>

#include "console/host/host.h"
#include "console/host/key_codes.h"
#include "console/host/random_source.h"
#include "console/host/screen_geometry.h"
#include "console/host/glyphs.h"
#include "console/host/key_queue.h"
#include "console/host/monotonic_clock.h"
#include "console/host/pacing.h"
#include "console/host/shown_frame.h"
#include "console/host/web/web_keys.h"
#include "console/host/web/web_page.h"

// Room for a key's name or code that the page hands over, as the browser's
// key events hold them for Emscripten.
constexpr size_t WebKeyTextBytes = 32;

struct WebHostRecord {
    bool Started = false;
    bool Monochrome = false;
    bool CursorVisible = true;
    ShownFrame Shown;                      // what the page was last handed
    KeyQueue Keys;                         // keys the program has not read yet
    bool BreakPending = false;
    bool Ended = false;                    // the program has ended; keys go nowhere
    int64_t DelayDeadlineNs = TimeLongAgo;
    int64_t LastYieldNs = TimeLongAgo;     // when the browser last had its turn
    char PageKeyText[2 * WebKeyTextBytes] = {};  // where the page writes a key it gives
    char PageFacts[256] = {};              // what the page takes from the host, as JSON
    RandomSource Random;
};

static WebHostRecord WebHost;

// A key for the program, or for the browser when the mapping leaves it
// there; true when the program took it.
static bool TakeKey(const WebKeyEvent& event)
{
    WebHostRecord& host = WebHost;
    if (host.Ended) return false;
    const WebKey key = MapWebKey(event);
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

static EM_BOOL TakeKeyDown(int, const EmscriptenKeyboardEvent* event, void*)
{
    const bool taken = TakeKey(WebKeyEvent{event->key, event->code, event->ctrlKey != 0, event->altKey != 0,
                                           event->shiftKey != 0, event->metaKey != 0});
    return taken ? EM_TRUE : EM_FALSE;
}

void HostStart()
{
    WebHostRecord& host = WebHost;
    if (host.Started) return;
    host.Started = true;
    host.Monochrome = WebPageMonochrome();
    emscripten_set_keydown_callback("#screen", nullptr, EM_FALSE, TakeKeyDown);
}

bool HostPresent(const uint8_t* cells, int cursorColumn, int cursorRow)
{
    WebHostRecord& host = WebHost;
    if (!FrameDiffersFromShown(host.Shown, cells, cursorColumn, cursorRow, host.CursorVisible)) return true;
    NoteFrameShown(host.Shown, cells, cursorColumn, cursorRow, host.CursorVisible);
    WebPagePresent(host.Shown.Cells, ScreenBytes, cursorColumn, cursorRow, host.CursorVisible);
    return true;
}

void HostSetCursorVisible(bool visible) { WebHost.CursorVisible = visible; }

bool HostIsMonochrome() { return WebHost.Monochrome; }

void HostBell() { WebPageBell(); }

bool HostKeyWaiting() { return !KeyQueueEmpty(WebHost.Keys); }

uint8_t HostReadKeyByte() { return TakeKeyByte(WebHost.Keys); }

void HostWaitForInput(int maxMs)
{
    WebHostRecord& host = WebHost;
    if (host.BreakPending || !KeyQueueEmpty(host.Keys)) return;
    WebPageWaitForInput(maxMs);
    host.LastYieldNs = MonotonicNs();
}

bool HostBreakPending() { return WebHost.BreakPending; }

void HostTakeBreak()
{
    WebHost.BreakPending = false;
    ClearKeyQueue(WebHost.Keys);
}

// The browser clamps short timers to about 4 ms, so a pause of 1 ms may take
// four: the running deadline pays that back by not sleeping at all through
// the pauses after it. Between sleeps the page still gets its turn whenever
// a frame would otherwise be held back.
void HostDelayMs(unsigned milliseconds)
{
    WebHostRecord& host = WebHost;
    const int64_t nowNs = MonotonicNs();
    host.DelayDeadlineNs = NextDelayDeadline(host.DelayDeadlineNs, nowNs, milliseconds);
    if (nowNs < host.DelayDeadlineNs) {
        WebPageSleep(double(host.DelayDeadlineNs - nowNs) / double(NanosPerMs));
        host.LastYieldNs = MonotonicNs();
    } else if (nowNs - host.LastYieldNs >= FrameIntervalNs) {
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
    WebHost.Ended = true;
    for (;;) WebPageExit(code, diagnostic);
}

// The modifier bits of a key the page gives, as the browser's input
// protocol numbers them.
enum WebModifierBit {
    WebModifierAlt = 1,
    WebModifierCtrl = 2,
    WebModifierMeta = 4,
    WebModifierShift = 8,
};

// The page's on-screen controls, its text box and gamepads give the keydown a
// keyboard sends for their key, which goes the keyboard's way from here: the
// program gets exactly the keyboard's bytes. 1 when the program took the key.
// The page writes the key's name and code as NUL-terminated UTF-8 into the
// two halves of WebHostKeyText, since nothing of the program's stack is the
// page's while the program waits.
extern "C" EMSCRIPTEN_KEEPALIVE char* WebHostKeyText() { return WebHost.PageKeyText; }

extern "C" EMSCRIPTEN_KEEPALIVE int WebHostPressKey(const char* key, const char* code, int modifiers)
{
    return TakeKey(WebKeyEvent{key, code, (modifiers & WebModifierCtrl) != 0, (modifiers & WebModifierAlt) != 0,
                               (modifiers & WebModifierShift) != 0, (modifiers & WebModifierMeta) != 0})
               ? 1
               : 0;
}

// The page draws every glyph from the font by the Unicode character of its
// code, and shows printouts in them.
extern "C" EMSCRIPTEN_KEEPALIVE const char* WebHostGlyphText(int code) { return GlyphUtf8(uint8_t(code)).data(); }

// The screen's shape, the attribute byte's bits, the room for a key's texts
// and the frame interval, for the page to take once rather than restate.
extern "C" EMSCRIPTEN_KEEPALIVE const char* WebHostPageFacts()
{
    char* facts = WebHost.PageFacts;
    std::snprintf(facts, sizeof WebHost.PageFacts,
                  R"({"columns":%d,"rows":%d,"bytesPerCell":%d,"screenBytes":%d,)"
                  R"("attribute":{"foreground":%d,"background":%d,"backgroundShift":%d,"blink":%d,"intense":%d},)"
                  R"("keyTextBytes":%d,"frameIntervalMs":%.6f})",
                  ScreenColumns, ScreenRows, ScreenBytesPerCell, ScreenBytes, AttributeForegroundMask,
                  AttributeBackgroundMask, AttributeBackgroundShift, AttributeBlink, AttributeIntense,
                  int(WebKeyTextBytes), double(FrameIntervalNs) / double(NanosPerMs));
    return facts;
}
