#pragma once
// The key bytes the program has not read yet, kept the way a PC's keyboard
// buffer keeps them: a fixed number, in order, and what does not fit is
// dropped (the host rings the bell for it). Pure.

#include <cstddef>
#include <cstdint>

#include "console/host/terminal/key_decoder.h"

// A whole field's paste (255 characters) and as much again.
constexpr size_t KeyQueueBytes = 512;
// More than typing ahead ever leaves waiting (the PC's buffer holds 15
// keys): keys beyond this in front of an Escape are a flood.
constexpr size_t KeyQueueTypeAheadBytes = 16;

struct KeyQueue {
    uint8_t Bytes[KeyQueueBytes] = {};
    size_t First = 0;
    size_t Count = 0;
};

enum class KeyQueued {
    Queued,
    Dropped,        // it did not fit
    FloodDropped,   // an Escape: the flood in front of it went, and it comes next
};

// Adds one key: its byte, or 0 and its scan code, both or nothing. An Escape
// never waits behind a flood: with more than KeyQueueTypeAheadBytes in front
// of it, those are dropped.
KeyQueued QueueKey(KeyQueue& queue, DecodedKey key);
bool KeyQueueEmpty(const KeyQueue& queue);
// The first byte waiting, taken out; 0 when there is none.
uint8_t TakeKeyByte(KeyQueue& queue);
void ClearKeyQueue(KeyQueue& queue);
