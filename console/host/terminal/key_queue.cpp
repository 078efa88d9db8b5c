#include "console/host/terminal/key_queue.h"

#include "console/host/key_codes.h"

static void Append(KeyQueue& queue, uint8_t byte)
{
    queue.Bytes[(queue.First + queue.Count) % KeyQueueBytes] = byte;
    ++queue.Count;
}

KeyQueued QueueKey(KeyQueue& queue, DecodedKey key)
{
    KeyQueued outcome = KeyQueued::Queued;
    if (key.Code == KeyEscape && queue.Count > KeyQueueTypeAheadBytes) {
        ClearKeyQueue(queue);
        outcome = KeyQueued::FloodDropped;
    }
    const size_t size = key.Code == KeyExtended ? 2 : 1;
    if (KeyQueueBytes - queue.Count < size) return KeyQueued::Dropped;
    Append(queue, key.Code);
    if (key.Code == KeyExtended) Append(queue, key.Scan);
    return outcome;
}

bool KeyQueueEmpty(const KeyQueue& queue) { return queue.Count == 0; }

uint8_t TakeKeyByte(KeyQueue& queue)
{
    if (queue.Count == 0) return 0;
    const uint8_t byte = queue.Bytes[queue.First];
    queue.First = (queue.First + 1) % KeyQueueBytes;
    --queue.Count;
    return byte;
}

void ClearKeyQueue(KeyQueue& queue)
{
    queue.First = 0;
    queue.Count = 0;
}
