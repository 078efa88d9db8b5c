// The one rule every host keeps its waiting keys by.

#include <gtest/gtest.h>

#include <string>

#include "console/host/key_codes.h"
#include "console/host/key_queue.h"
#include "console/host/pacing.h"

namespace {

constexpr int64_t StartNs = 7'000 * NanosPerMs;

struct Offers {
    int Queued = 0;
    int Dropped = 0;
    int Bells = 0;
};

// Offers each byte of text as a plain key, a nanosecond apart from atNs.
Offers Offer(KeyQueue& queue, const std::string& text, bool pasted, int64_t atNs = StartNs)
{
    Offers offers;
    for (const char c : text) {
        switch (QueueKey(queue, QueuedKey{uint8_t(c), 0, pasted, atNs++})) {
        case KeyQueued::Queued: ++offers.Queued; break;
        case KeyQueued::DroppedRingBell: ++offers.Bells; [[fallthrough]];
        case KeyQueued::Dropped: ++offers.Dropped; break;
        }
    }
    return offers;
}

Offers Type(KeyQueue& queue, const std::string& text, int64_t atNs = StartNs) { return Offer(queue, text, false, atNs); }
Offers Paste(KeyQueue& queue, const std::string& text, int64_t atNs = StartNs) { return Offer(queue, text, true, atNs); }

std::string TakeAll(KeyQueue& queue)
{
    std::string bytes;
    while (!KeyQueueEmpty(queue)) bytes += char(TakeKeyByte(queue));
    return bytes;
}

// Typing that never stops repeating the alphabet, so that the order shows.
std::string Typing(size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i) text += char('a' + i % 26);
    return text;
}

// Lines of 80 characters, each ended by Enter, as a paste into the comment
// pages arrives.
std::string PastedLines(int lines)
{
    std::string text;
    for (int line = 0; line < lines; ++line) text += std::string(80, char('A' + line % 26)) + char(KeyEnter);
    return text;
}

TEST(KeyQueue, FifteenTypedKeysWaitInOrderAndTheSixteenthIsDroppedWithTheBell)
{
    KeyQueue queue;
    const Offers fifteen = Type(queue, Typing(15));
    EXPECT_EQ(fifteen.Queued, 15);
    EXPECT_EQ(fifteen.Bells, 0);
    const Offers more = Type(queue, "xyz");
    EXPECT_EQ(more.Queued, 0) << "never an older key makes room";
    EXPECT_EQ(more.Bells, 1) << "one bell for the keys dropped in a row";
    EXPECT_EQ(TakeAll(queue), Typing(15));
    EXPECT_EQ(TakeKeyByte(queue), 0) << "nothing is left";
}

TEST(KeyQueue, AnExtendedKeyIsOneKeyOfTheFifteenAndGivesItsZeroThenItsScanCode)
{
    KeyQueue queue;
    for (int key = 0; key < KeyQueueTypedKeys; ++key)
        ASSERT_EQ(QueueKey(queue, QueuedKey{KeyExtended, ScanUp, false, StartNs}), KeyQueued::Queued);
    EXPECT_EQ(QueueKey(queue, QueuedKey{KeyExtended, ScanDown, false, StartNs}), KeyQueued::DroppedRingBell);
    std::string expected;
    for (int key = 0; key < KeyQueueTypedKeys; ++key) expected += std::string{char(KeyExtended), char(ScanUp)};
    EXPECT_EQ(TakeAll(queue), expected);
}

TEST(KeyQueue, AnEscapeTypedIntoAFullBufferIsDroppedAndOneTypedOnceThereIsRoomActsInItsTurn)
{
    KeyQueue queue;
    Type(queue, Typing(15));
    EXPECT_EQ(Type(queue, "\x1b").Dropped, 1) << "no key makes way for an Escape";
    EXPECT_EQ(TakeKeyByte(queue), 'a');
    EXPECT_EQ(Type(queue, "\x1b").Queued, 1);
    EXPECT_EQ(TakeAll(queue), Typing(15).substr(1) + "\x1b") << "behind the keys typed before it";
}

TEST(KeyQueue, AFloodOfTwentyThousandTypedKeysKeepsTheFirstFifteenAndRingsOnce)
{
    KeyQueue queue;
    const Offers flood = Type(queue, Typing(20'000) + "\x1b");
    EXPECT_EQ(flood.Queued, 15);
    EXPECT_EQ(flood.Dropped, 20'000 + 1 - 15);
    EXPECT_EQ(flood.Bells, 1) << "the burst rings the bell once, not for each key";
    EXPECT_EQ(TakeAll(queue), Typing(15));
}

TEST(KeyQueue, ABurstEndsWhenAKeyGetsInAgain)
{
    KeyQueue queue;
    Type(queue, Typing(15));
    EXPECT_EQ(Type(queue, "xx").Bells, 1);
    TakeKeyByte(queue);
    const Offers next = Type(queue, "yz");
    EXPECT_EQ(next.Queued, 1);
    EXPECT_EQ(next.Bells, 1) << "a new burst";
    ClearKeyQueue(queue);
    EXPECT_TRUE(KeyQueueEmpty(queue));
    EXPECT_EQ(Type(queue, Typing(16)).Bells, 1) << "a cleared queue starts afresh";
}

TEST(KeyQueue, APasteIsHeldWholeAndInOrderBehindWhatCameBeforeIt)
{
    KeyQueue queue;
    const std::string pages = PastedLines(42);
    ASSERT_EQ(pages.size(), size_t(KeyQueuePastedKeys)) << "the two pages' room, line ends and all";
    EXPECT_EQ(Type(queue, "ab").Queued, 2);
    const Offers paste = Paste(queue, pages);
    EXPECT_EQ(paste.Queued, KeyQueuePastedKeys);
    EXPECT_EQ(paste.Bells, 0);
    EXPECT_EQ(Type(queue, Typing(15)).Queued, 13) << "typed keys behind it count against the fifteen";
    EXPECT_EQ(TakeAll(queue), "ab" + pages + Typing(13));
}

TEST(KeyQueue, WhatGoesBeyondThePastesRoomIsDroppedWithOneBell)
{
    KeyQueue queue;
    const Offers paste = Paste(queue, PastedLines(43));
    EXPECT_EQ(paste.Queued, KeyQueuePastedKeys);
    EXPECT_EQ(paste.Dropped, 81);
    EXPECT_EQ(paste.Bells, 1);
    EXPECT_EQ(Type(queue, "q").Queued, 1) << "typing still has the keyboard buffer";
    EXPECT_EQ(TakeAll(queue), PastedLines(42) + "q");
}

// What a page that holds typed text until there is room asks: the room left
// of the fifteen, which a paste waiting in front does not take.
TEST(KeyQueue, TheRoomForTypedKeysIsWhatTheFifteenHaveLeft)
{
    KeyQueue queue;
    EXPECT_EQ(TypedKeyRoom(queue), KeyQueueTypedKeys);
    Type(queue, Typing(4));
    EXPECT_EQ(TypedKeyRoom(queue), KeyQueueTypedKeys - 4);
    Paste(queue, PastedLines(3));
    EXPECT_EQ(TypedKeyRoom(queue), KeyQueueTypedKeys - 4);
    Type(queue, Typing(11));
    EXPECT_EQ(TypedKeyRoom(queue), 0);
    TakeKeyByte(queue);
    EXPECT_EQ(TypedKeyRoom(queue), 1) << "a typed key read makes room for one";
}

TEST(KeyQueue, KeepsTheOrderAcrossTheEndOfItsStore)
{
    KeyQueue queue;
    for (int round = 0; round < 5; ++round) {
        const std::string pasted(KeyQueuePastedKeys / 2 + 7, char('A' + round));
        Paste(queue, pasted);
        Type(queue, Typing(15));
        ASSERT_EQ(TakeAll(queue), pasted + Typing(15)) << "round " << round;
    }
}

TEST(KeyQueue, EveryKeyKeepsTheTimeItArrived)
{
    KeyQueue queue;
    EXPECT_EQ(FirstKeyArrivedNs(queue), TimeNever) << "nothing waits";
    ASSERT_EQ(QueueKey(queue, QueuedKey{KeyExtended, ScanLeft, false, StartNs + 5}), KeyQueued::Queued);
    Type(queue, "b", StartNs + 9);
    EXPECT_EQ(FirstKeyArrivedNs(queue), StartNs + 5);
    EXPECT_EQ(TakeKeyByte(queue), KeyExtended);
    EXPECT_EQ(FirstKeyArrivedNs(queue), StartNs + 5) << "the extended key waits until its scan code is read";
    EXPECT_EQ(TakeKeyByte(queue), ScanLeft);
    EXPECT_EQ(FirstKeyArrivedNs(queue), StartNs + 9);
    EXPECT_EQ(Type(queue, Typing(20), StartNs + 50).Bells, 1);
    EXPECT_EQ(FirstKeyArrivedNs(queue), StartNs + 9) << "dropped keys leave the front as it was";
    TakeKeyByte(queue);
    EXPECT_EQ(FirstKeyArrivedNs(queue), StartNs + 50);
}

}  // namespace
