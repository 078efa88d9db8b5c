#include <gtest/gtest.h>

#include <string>

#include "console/host/key_codes.h"
#include "console/host/terminal/key_queue.h"

namespace {

std::string TakeAll(KeyQueue& queue)
{
    std::string bytes;
    while (!KeyQueueEmpty(queue)) bytes += char(TakeKeyByte(queue));
    return bytes;
}

void QueueText(KeyQueue& queue, size_t count, char character)
{
    for (size_t i = 0; i < count; ++i) ASSERT_EQ(QueueKey(queue, {uint8_t(character), 0}), KeyQueued::Queued);
}

TEST(KeyQueue, HoldsAWholeFieldsPasteAndDropsWhatDoesNotFitWithoutSplittingAKey)
{
    KeyQueue queue;
    QueueText(queue, KeyQueueBytes - 1, 'a');
    EXPECT_EQ(QueueKey(queue, {KeyExtended, ScanUp}), KeyQueued::Dropped) << "an extended key takes two bytes";
    EXPECT_EQ(QueueKey(queue, {'b', 0}), KeyQueued::Queued);
    EXPECT_EQ(QueueKey(queue, {'c', 0}), KeyQueued::Dropped);
    EXPECT_EQ(TakeAll(queue), std::string(KeyQueueBytes - 1, 'a') + "b");
    EXPECT_EQ(TakeKeyByte(queue), 0) << "nothing is left";
    EXPECT_GE(KeyQueueBytes, 256u) << "255 pasted characters and the Enter after them";
}

TEST(KeyQueue, KeepsTheOrderAcrossTheEndOfItsStore)
{
    KeyQueue queue;
    std::string expected;
    for (int round = 0; round < 5; ++round) {
        QueueText(queue, KeyQueueBytes / 2 - 1, char('a' + round));
        ASSERT_EQ(QueueKey(queue, {KeyExtended, ScanDown}), KeyQueued::Queued);
        const std::string taken = TakeAll(queue);
        EXPECT_EQ(taken, std::string(KeyQueueBytes / 2 - 1, char('a' + round)) + '\0' + char(ScanDown));
    }
}

TEST(KeyQueue, AnEscapeWaitsBehindTypingAheadButNeverBehindAFlood)
{
    KeyQueue queue;
    QueueText(queue, KeyQueueTypeAheadBytes, 'a');
    EXPECT_EQ(QueueKey(queue, {KeyEscape, 0}), KeyQueued::Queued);
    EXPECT_EQ(TakeAll(queue), std::string(KeyQueueTypeAheadBytes, 'a') + "\x1b");

    QueueText(queue, KeyQueueTypeAheadBytes + 1, 'a');
    EXPECT_EQ(QueueKey(queue, {KeyEscape, 0}), KeyQueued::FloodDropped);
    EXPECT_EQ(QueueKey(queue, {'z', 0}), KeyQueued::Queued);
    EXPECT_EQ(TakeAll(queue), "\x1bz");

    QueueText(queue, KeyQueueBytes, 'a');
    EXPECT_EQ(QueueKey(queue, {KeyEscape, 0}), KeyQueued::FloodDropped) << "a full queue too";
    EXPECT_EQ(TakeAll(queue), "\x1b");
}

}  // namespace
