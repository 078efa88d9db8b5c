#pragma once
// The hosts' time arithmetic as pure functions of monotonic clock readings in
// nanoseconds: the frame cap, the running deadline of pauses, and how long a
// wait may block.

#include <cstdint>
#include <ctime>

constexpr int64_t NanosPerMs = 1'000'000;
// About 60 frames a second.
constexpr int64_t FrameIntervalNs = 16'666'667;
// A pause deadline further in the past than this means the program was held
// up (suspended, waiting at a prompt): the next pause starts afresh from now
// instead of racing to catch up.
constexpr int64_t DelayStallLimitNs = 200 * NanosPerMs;
// A wake time that never comes, and a moment long before any reading.
constexpr int64_t TimeNever = INT64_MAX;
constexpr int64_t TimeLongAgo = INT64_MIN / 4;

// The deadline a pause of milliseconds ends at: the previous deadline moved
// on, so one pause's overshoot is paid back by the next, unless that deadline
// lies more than DelayStallLimitNs behind now.
int64_t NextDelayDeadline(int64_t deadlineNs, int64_t nowNs, unsigned milliseconds);

// A pause of pauses milliseconds from startNs, cut short by a key first seen
// at seenNs: it ends with the first whole millisecond at or after seenNs,
// where a look after each 1 ms pause would have found the key. Never fewer
// than one pause, never more than pauses.
unsigned PausesUntilSeen(int64_t startNs, int64_t seenNs, unsigned pauses);

// When the frame after one written at lastFrameNs may go out.
constexpr int64_t FrameDueNs(int64_t lastFrameNs) { return lastFrameNs + FrameIntervalNs; }

// The time a frame that went out at nowNs because it was due counts as
// written: its due time, when it went out less than a frame interval late,
// so that how late a wake-up came does not hold the next frame back too and
// the frames keep about 60 a second; nowNs after a longer gap.
int64_t DueFrameMarkNs(int64_t lastFrameNs, int64_t nowNs);

// Whether a changed frame may go out at nowNs. The cap holds back frames
// that only the program's own pace changed; one that carries the effect of a
// key the program has read goes out at once, unless further keys wait to be
// read: the frame after the last of them shows theirs too.
bool FrameGoesOutNow(int64_t nowNs, int64_t lastFrameNs, bool carriesKey, bool keysWaiting);

// When a wait must end for the key decoder, given its deadline in
// milliseconds (-1: none): never before the next whole millisecond after now,
// so a deadline the decoder has just been asked about cannot make a wait spin.
int64_t DecoderWakeNs(int64_t decoderDeadlineMs, int64_t nowNs);

// When a caller's limit of maxMs (negative: none) taken at nowNs runs out.
int64_t CallerWakeNs(int maxMs, int64_t nowNs);

// The span from nowNs to wakeNs for a timed wait, never negative; false when
// wakeNs is TimeNever and the wait has no limit.
bool WaitSpan(int64_t wakeNs, int64_t nowNs, timespec& span);
