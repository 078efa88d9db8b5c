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
#include "console/host/wake_plan.h"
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
    bool KeyTaken = false;                 // a key has been read since the last present
    WakePlan Plan;                         // the frames and looks the program wakes for
    ShownFrame Shown;                      // what the page was last handed
    WebProgramKeys ProgramKeys;            // the keys the program reads, as the page says
    KeyQueue Keys;                         // keys the program has not read yet
    bool BreakPending = false;
    int64_t BreakArrivedNs = TimeNever;
    bool Ended = false;                    // the program has ended; keys go nowhere
    // Where the program's logic stands (wake_plan.h): keys and breaks that
    // came after it are not the program's yet.
    LogicClock Clock;
    int64_t LastYieldNs = TimeLongAgo;     // when the browser last had its turn
    // The program runs from a sleep that ended at the page's animation frame,
    // before the page draws it: what is handed over now is drawn in it.
    bool AtAnimationFrame = false;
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
        if (!host.BreakPending) host.BreakArrivedNs = MonotonicNs();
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

// Hands the page the screen as it stands, unless it is what the page was
// handed last. A frame that went out because it was due counts from its due
// time, so that how late a wake came does not hold the next one back.
static void HandOverFrame(int64_t nowNs)
{
    WebHostRecord& host = WebHost;
    if (!FrameDiffersFromShown(host.Shown, host.Cells, host.CursorColumn, host.CursorRow, host.CursorVisible)) {
        NoteFrameUnchanged(host.Plan);
        return;
    }
    NoteFrameShown(host.Shown, host.Cells, host.CursorColumn, host.CursorRow, host.CursorVisible);
    NoteFrameWentOut(host.Plan, DueFrameMarkNs(host.Plan.LastFrameNs, nowNs));
    WebPagePresent(host.Shown.Cells, ScreenBytes, host.CursorColumn, host.CursorRow, host.CursorVisible, host.AtAnimationFrame);
}

static int64_t LogicMomentNs()
{
    const WebHostRecord& host = WebHost;
    return host.Clock.AtClock ? MonotonicNs() : host.Clock.LogicNs;
}

// Keys and breaks are the program's once its logic has reached the moment
// they came.
static bool KeyCameByLogic() { return FirstKeyArrivedNs(WebHost.Keys) <= LogicMomentNs(); }

static int64_t FirstArrivalNs()
{
    const WebHostRecord& host = WebHost;
    return std::min(FirstKeyArrivedNs(host.Keys), host.BreakPending ? host.BreakArrivedNs : TimeNever);
}

// The page draws at its next animation frame what it was handed last. A
// change goes out from the pause or the wait that follows, once the logic
// stands at the present moment (wake_plan.h), so the frame cap is kept here,
// as on the terminal.
bool HostPresent(const uint8_t* cells, int cursorColumn, int cursorRow)
{
    WebHostRecord& host = WebHost;
    host.Cells = cells;
    host.CursorColumn = cursorColumn;
    host.CursorRow = cursorRow;
    // The first present after a key was read shows what the key did.
    const bool carriesKey = host.KeyTaken;
    host.KeyTaken = false;
    if (!host.Plan.FramePending && !FrameDiffersFromShown(host.Shown, cells, cursorColumn, cursorRow, host.CursorVisible))
        return true;
    NoteFramePending(host.Plan, carriesKey && !KeyCameByLogic());
    return true;
}

void HostSetCursorVisible(bool visible) { WebHost.CursorVisible = visible; }

bool HostIsMonochrome() { return WebHost.Monochrome; }

void HostBell() { WebPageBell(); }

bool HostKeyWaiting() { return KeyCameByLogic(); }

uint8_t HostReadKeyByte()
{
    WebHost.KeyTaken = true;
    return TakeKeyByte(WebHost.Keys);
}

bool HostBreakPending()
{
    const WebHostRecord& host = WebHost;
    return host.BreakPending && host.BreakArrivedNs <= LogicMomentNs();
}

void HostTakeBreak()
{
    WebHost.BreakPending = false;
    WebHost.BreakArrivedNs = TimeNever;
    ClearKeyQueue(WebHost.Keys);
}

enum class WebWait {
    Pause,     // ends at its end
    ForInput,  // ends when a key or a break has come, or at its end
};

// Sleeps through the logic's pause as the page's timers allow, handing over
// the frames that fall due in it; gives the moment it ended. nowNs: the
// clock as the pause began. A pause that ended while the program slept is
// over at once.
//
// A key or a break that comes in a pause with less than a frame to go ends
// it at once, at its own end as the logic counts: the browser runs timers
// only after the frame that follows input, so the pause's end would come too
// late for the key's effect to make that frame. The logic meets the key
// after the same pause as a wait for the end would, a little ahead of the
// clock, and the running deadline keeps the pace.
static int64_t SleepThroughPause(const PauseSpan& pause, WebWait kind, int64_t nowNs)
{
    WebHostRecord& host = WebHost;
    if (kind == WebWait::Pause && pause.EndNs <= nowNs) return PauseEndNs(pause, FirstArrivalNs());
    for (bool first = true;; first = false) {
        if (!first) nowNs = MonotonicNs();
        const int64_t arrivedNs = FirstArrivalNs();
        if (kind == WebWait::ForInput && arrivedNs != TimeNever) return nowNs;
        const int64_t pauseArrivedNs = kind == WebWait::Pause ? arrivedNs : TimeNever;
        if (pauseArrivedNs != TimeNever && pauseArrivedNs > pause.StartNs &&
            PauseEndNs(pause, pauseArrivedNs) - nowNs < FrameIntervalNs)
            return PauseEndNs(pause, pauseArrivedNs);
        // At the page's animation frame a frame less than a quarter of an
        // interval from due goes out: the page draws it in that animation
        // frame, where the next one would come only a frame later.
        if (host.AtAnimationFrame && host.Plan.FramePending && PauseEndNs(pause, pauseArrivedNs) > nowNs &&
            nowNs >= FrameDueNs(host.Plan.LastFrameNs) - FrameIntervalNs / 4)
            HandOverFrame(nowNs);
        const PauseNext next = NextPauseStep(host.Plan, pause, nowNs, pauseArrivedNs);
        switch (next.Step) {
        case PauseStep::End:
            return next.AtNs;
        case PauseStep::Present:
            HandOverFrame(nowNs);
            break;
        case PauseStep::Sleep:
            if (kind == WebWait::Pause) {
                host.AtAnimationFrame = WebPageSleep(double(next.AtNs - nowNs) / double(NanosPerMs));
            } else {
                host.AtAnimationFrame = false;
                WebPageWaitForInput(next.AtNs == TimeNever ? -1 : int((next.AtNs - nowNs + NanosPerMs - 1) / NanosPerMs));
            }
            host.LastYieldNs = MonotonicNs();
            break;
        }
    }
}

// Between pauses the logic runs without the page's turn only while it runs
// through pauses that passed; a program that never sleeps still gives the
// page its turn once a frame interval.
static void EndPause(int64_t endNs)
{
    WebHostRecord& host = WebHost;
    EndDelay(host.Clock, endNs);
    if (MonotonicNs() - host.LastYieldNs >= FrameIntervalNs) {
        host.AtAnimationFrame = false;
        WebPageYield();
        host.LastYieldNs = MonotonicNs();
    }
}

// The browser clamps short timers to about 4 ms, so the program sleeps from
// frame to frame rather than pause to pause (wake_plan.h), and the running
// deadline keeps the pace. The page ends a sleep at its animation frame, so
// that a round costs the browser one task a frame, as a page that animates
// does.
void HostDelayMs(unsigned milliseconds)
{
    const int64_t nowNs = MonotonicNs();
    const PauseSpan pause = BeginDelay(WebHost.Clock, nowNs, milliseconds);
    EndPause(SleepThroughPause(pause, WebWait::Pause, nowNs));
}

unsigned HostDelayUntilKey(unsigned milliseconds)
{
    if (milliseconds == 0) return 0;
    const int64_t nowNs = MonotonicNs();
    const PauseSpan pause = BeginDelayUntilKey(WebHost.Clock, nowNs, milliseconds);
    const int64_t endedNs = SleepThroughPause(pause, WebWait::Pause, nowNs);
    EndPause(endedNs);
    return PausesTaken(pause, endedNs);
}

// A wait for input ends with the logic at the real clock: everything that
// came is the program's then. A frame held back by the cap goes out when it
// is due, whatever the wait.
void HostWaitForInput(int maxMs)
{
    const int64_t nowNs = MonotonicNs();
    SleepThroughPause(PauseSpan{nowNs, CallerWakeNs(maxMs, nowNs), 0}, WebWait::ForInput, nowNs);
    WebHost.Clock.AtClock = true;
}

void HostIdleUntilInput() { HostWaitForInput(-1); }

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
    if (WebHost.Plan.FramePending) HandOverFrame(MonotonicNs());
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
