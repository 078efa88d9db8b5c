#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <string_view>

#include "console/host/host.h"
#include "console/host/key_codes.h"
#include "console/host/random_source.h"
#include "console/host/screen_geometry.h"
#include "console/host/glyphs.h"
#include "console/host/pacing.h"
#include "console/host/web/web_keys.h"
#include "console/host/web/web_page.h"

// The PC's keyboard buffer holds this many keys; a key typed into a full
// buffer is dropped with the bell.
constexpr size_t WebKeyBufferKeys = 15;

// Room for a key's name or code that the page hands over, as the browser's
// key events hold them for Emscripten.
constexpr size_t WebKeyTextBytes = 32;

struct WebHostRecord {
    bool Started = false;
    bool Monochrome = false;
    bool CursorVisible = true;
    uint8_t ShownCells[ScreenBytes] = {};  // what the page was last handed
    int ShownColumn = 0;
    int ShownRow = 0;
    bool ShownVisible = true;
    bool ShownValid = false;
    std::deque<WebKey> Keys;               // keys the program has not read yet
    bool ScanNext = false;                 // the extended key in front has given its 0
    bool BreakPending = false;
    bool Ended = false;                    // the program has ended; keys go nowhere
    int64_t DelayDeadlineNs = TimeLongAgo;
    int64_t LastYieldNs = TimeLongAgo;     // when the browser last had its turn
    uint64_t AskedDelayMs = 0;             // every pause asked for, for the benchmarks
    char PageKeyText[2 * WebKeyTextBytes] = {};  // where the page writes a key it gives
    char PageFacts[256] = {};              // what the page takes from the host, as JSON
    RandomSource Random;
};

static WebHostRecord WebHost;

static int64_t MonotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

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
        if (host.Keys.size() >= WebKeyBufferKeys) {
            WebPageBell();
            return true;
        }
        host.Keys.push_back(key);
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
    const bool moved = host.CursorVisible && (cursorColumn != host.ShownColumn || cursorRow != host.ShownRow);
    if (host.ShownValid && !moved && host.CursorVisible == host.ShownVisible &&
        std::memcmp(cells, host.ShownCells, ScreenBytes) == 0)
        return true;
    std::memcpy(host.ShownCells, cells, ScreenBytes);
    host.ShownColumn = cursorColumn;
    host.ShownRow = cursorRow;
    host.ShownVisible = host.CursorVisible;
    host.ShownValid = true;
    WebPagePresent(host.ShownCells, ScreenBytes, cursorColumn, cursorRow, host.CursorVisible);
    return true;
}

void HostSetCursorVisible(bool visible) { WebHost.CursorVisible = visible; }

bool HostIsMonochrome() { return WebHost.Monochrome; }

void HostBell() { WebPageBell(); }

bool HostKeyWaiting() { return !WebHost.Keys.empty(); }

uint8_t HostReadKeyByte()
{
    WebHostRecord& host = WebHost;
    const WebKey key = host.Keys.front();
    if (key.Code == KeyExtended && !host.ScanNext) {
        host.ScanNext = true;
        return KeyExtended;
    }
    host.ScanNext = false;
    host.Keys.pop_front();
    return key.Code == KeyExtended ? key.Scan : key.Code;
}

void HostWaitForInput(int maxMs)
{
    WebHostRecord& host = WebHost;
    if (host.BreakPending || !host.Keys.empty()) return;
    WebPageWaitForInput(maxMs);
    host.LastYieldNs = MonotonicNs();
}

bool HostBreakPending() { return WebHost.BreakPending; }

void HostTakeBreak()
{
    WebHost.BreakPending = false;
    WebHost.Keys.clear();
    WebHost.ScanNext = false;
}

// The browser clamps short timers to about 4 ms, so a pause of 1 ms may take
// four: the running deadline pays that back by not sleeping at all through
// the pauses after it. Between sleeps the page still gets its turn whenever
// a frame would otherwise be held back.
void HostDelayMs(unsigned milliseconds)
{
    WebHostRecord& host = WebHost;
    host.AskedDelayMs += milliseconds;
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
        if (WebHost.BreakPending || !WebHost.Keys.empty()) return pauses;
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

// The benchmarks compare the pauses a round asked for with the time it took.
extern "C" EMSCRIPTEN_KEEPALIVE double WebHostAskedDelayMs() { return double(WebHost.AskedDelayMs); }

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
