#include "console/host/key_queue.h"

#include <algorithm>

#include "console/host/key_codes.h"
#include "console/host/pacing.h"

static bool HasRoomFor(const KeyQueue& queue, const QueuedKey& key)
{
    if (queue.Count == KeyQueueKeys) return false;
    if (key.Pasted) return queue.Count - queue.TypedCount < KeyQueuePastedKeys;
    return queue.TypedCount < KeyQueueTypedKeys;
}

KeyQueued QueueKey(KeyQueue& queue, const QueuedKey& key)
{
    if (!HasRoomFor(queue, key)) {
        const bool firstOfBurst = !queue.Dropping;
        queue.Dropping = true;
        return firstOfBurst ? KeyQueued::DroppedRingBell : KeyQueued::Dropped;
    }
    queue.Dropping = false;
    queue.Keys[(queue.First + queue.Count) % KeyQueueKeys] = key;
    ++queue.Count;
    if (!key.Pasted) ++queue.TypedCount;
    return KeyQueued::Queued;
}

bool KeyQueueEmpty(const KeyQueue& queue) { return queue.Count == 0; }

int TypedKeyRoom(const KeyQueue& queue)
{
    return std::min(KeyQueueTypedKeys - queue.TypedCount, KeyQueueKeys - queue.Count);
}

uint8_t TakeKeyByte(KeyQueue& queue)
{
    if (queue.Count == 0) return 0;
    const QueuedKey& key = queue.Keys[queue.First];
    if (key.Code == KeyExtended && !queue.ScanNext) {
        queue.ScanNext = true;
        return KeyExtended;
    }
    queue.ScanNext = false;
    const uint8_t byte = key.Code == KeyExtended ? key.Scan : key.Code;
    if (!key.Pasted) --queue.TypedCount;
    queue.First = (queue.First + 1) % KeyQueueKeys;
    --queue.Count;
    return byte;
}

int64_t FirstKeyArrivedNs(const KeyQueue& queue)
{
    return queue.Count == 0 ? TimeNever : queue.Keys[queue.First].ArrivedNs;
}

void ClearKeyQueue(KeyQueue& queue)
{
    queue.First = 0;
    queue.Count = 0;
    queue.TypedCount = 0;
    queue.ScanNext = false;
    queue.Dropping = false;
}
