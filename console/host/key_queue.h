#pragma once
// The keys the program has not read yet, in the order they came, kept the
// way a PC's keyboard buffer keeps them: typed keys up to its 15, and a key
// typed into a full buffer is dropped, never an older one. A bracketed paste
// is text the user chose to give: it is held whole, up to what the comment
// pages can take, behind whatever came before it. The bell rings once for a
// burst of dropped keys, not for each. Every host keeps its keys by this one
// rule; a break never waits here. Pure: each key comes with the time it
// arrived.

#include <cstdint>

// The PC's keyboard buffer.
constexpr int KeyQueueTypedKeys = 15;
// The comment pages: two pages of 21 lines of 80 characters, each line with
// its end.
constexpr int KeyQueuePastedKeys = 2 * 21 * (80 + 1);
constexpr int KeyQueueKeys = KeyQueueTypedKeys + KeyQueuePastedKeys;

struct QueuedKey {
    uint8_t Code = 0;       // the plain byte; 0 for an extended key
    uint8_t Scan = 0;       // the scan code of an extended key
    bool Pasted = false;    // part of a paste rather than typed
    int64_t ArrivedNs = 0;  // on the monotonic clock
};

struct KeyQueue {
    QueuedKey Keys[KeyQueueKeys] = {};
    int First = 0;
    int Count = 0;
    int TypedCount = 0;     // how many of those waiting were typed
    bool ScanNext = false;  // the extended key in front has given its 0
    bool Dropping = false;  // the last key offered was dropped: its burst has had its bell
};

enum class KeyQueued {
    Queued,
    Dropped,          // no room, in a burst whose bell has rung
    DroppedRingBell,  // no room, the first of a burst: the host rings the bell
};

KeyQueued QueueKey(KeyQueue& queue, const QueuedKey& key);
bool KeyQueueEmpty(const KeyQueue& queue);
// How many more typed keys the queue takes now.
int TypedKeyRoom(const KeyQueue& queue);
// The next key byte, taken out: a plain key's byte, or for an extended key 0
// and then its scan code. 0 when nothing waits.
uint8_t TakeKeyByte(KeyQueue& queue);
// When the key in front arrived; TimeNever when none waits.
int64_t FirstKeyArrivedNs(const KeyQueue& queue);
void ClearKeyQueue(KeyQueue& queue);
