#pragma once
// When a host that sleeps from frame to frame wakes, and what it does then.
//
// The program's logic runs behind the real clock. A pause whose end has
// passed is over at once, so after a wake the logic runs through every pause
// that ended meanwhile without sleeping, and the process sleeps again only
// in the pause that holds the present moment. It sleeps until a frame is due
// (the screen changed and the frame interval has passed), a key or a break
// comes, or a long pause ends. A frame goes out only while the logic stands
// in the pause that holds its moment, so it shows the screen as it stood
// then; a key is seen at the first pause boundary after it came, where a
// look after every pause would have seen it, because the host answers for a
// key only once the logic's time has reached the key's.
//
// Pure decisions over monotonic nanoseconds; each host runs them in a few
// lines of its own waiting.

#include <cstdint>

#include "console/host/pacing.h"

struct WakePlan {
    int64_t LastFrameNs = TimeLongAgo;  // the moment the last frame went out
    bool FramePending = false;          // the screen differs from the last frame
    // The pending frame shows what a key did: it goes out as soon as the
    // logic stands in a pause at the present moment, whatever the cap.
    bool CarriesKey = false;
};

// A stretch of the logic's time in which it waits: from StartNs to EndNs
// (TimeNever: until input comes). With PausesUntilKey not 0 it is that many
// pauses of 1 ms, which end at the first of them after which a look would
// find a key that has come.
struct PauseSpan {
    int64_t StartNs = 0;
    int64_t EndNs = 0;
    unsigned PausesUntilKey = 0;
};

enum class PauseStep : uint8_t {
    Present,  // show the screen now: it is the frame of this moment
    End,      // the pause is over at AtNs, and the logic goes on
    Sleep,    // sleep until AtNs, or until input comes
};

struct PauseNext {
    PauseStep Step = PauseStep::End;
    int64_t AtNs = 0;
};

// What the host does next in pause at nowNs. arrivedNs is when the first key
// or break came that the logic has not taken (TimeNever: none has); while one
// waits, the pause's end is woken for, so that the logic meets it there.
PauseNext NextPauseStep(const WakePlan& plan, const PauseSpan& pause, int64_t nowNs, int64_t arrivedNs);

// Where pause ends, given the first key's arrival: a pause of pauses until a
// key ends at the first whole millisecond from its start at or after it.
int64_t PauseEndNs(const PauseSpan& pause, int64_t arrivedNs);

// Where the program's logic stands in time, and the pauses' running
// deadline. The logic stands at the end of its last pause, behind the real
// clock while it runs through pauses that passed in a sleep; after a wait for
// input, until the next pause, it stands at the real clock (AtClock).
struct LogicClock {
    int64_t DelayDeadlineNs = TimeLongAgo;
    int64_t LogicNs = TimeLongAgo;
    bool AtClock = true;
};

// The spans of a pause of milliseconds, and of one of that many pauses of
// 1 ms that a key ends (HostDelayUntilKey), begun at nowNs: from where the
// running deadline stands. The logic leaves the clock at the pause's start,
// never going back in time, even where the deadline pays a wait back.
PauseSpan BeginDelay(LogicClock& clock, int64_t nowNs, unsigned milliseconds);
PauseSpan BeginDelayUntilKey(LogicClock& clock, int64_t nowNs, unsigned milliseconds);
// Whether a pause of milliseconds (of either kind) that the logic begins now
// has ended by seenNs, a reading of the clock taken since the process last
// woke. Such a pause is over at once whatever the clock reads now, so a host
// that read the clock on waking need not read it again for each pause the
// logic runs through behind it. Never while the logic stands at the clock,
// where a pause starts from the clock itself, nor where the deadline lies
// more than half DelayStallLimitNs behind seenNs: a reading up to that much
// later would then find the pause starting afresh.
bool DelayEndedBy(const LogicClock& clock, int64_t seenNs, unsigned milliseconds);
// The pause ended at endNs, as the logic counts.
void EndDelay(LogicClock& clock, int64_t endNs);
// How many of a pause's 1 ms pauses had passed when it ended at endedNs.
unsigned PausesTaken(const PauseSpan& pause, int64_t endedNs);

// The screen changed since the last frame; carriesKey: it shows what a key
// did, and no further key waits whose frame could show it too.
void NoteFramePending(WakePlan& plan, bool carriesKey);
// The screen is as the last frame showed it.
void NoteFrameUnchanged(WakePlan& plan);
// The frame of moment atNs has gone out.
void NoteFrameWentOut(WakePlan& plan, int64_t atNs);
