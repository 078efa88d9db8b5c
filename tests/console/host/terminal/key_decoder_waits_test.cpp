// The decoder's waits on time beyond a key's own sequence: a paste whose end
// is lost and the Ctrl-C inside it, and the answers to the session's
// question however they are split.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/host/terminal/key_decoder.h"
#include "tests/console/host/terminal/decoded_keys.h"

namespace {

constexpr uint8_t Up = 72, AltY = 21;

TEST(KeyDecoderPaste, APasteWhoseEndNeverComesIsGivenUpAfterSilence)
{
    KeyDecoder decoder;
    Keys keys;
    DecodeKeyBytes(decoder, "\033[200~ab\033[2", StartMs, keys);
    DecodeKeyTimeout(decoder, StartMs + KeySequenceTimeoutMs, keys);
    DecodeKeyBytes(decoder, "01~\033", StartMs + 500, keys);
    DecodeKeyTimeout(decoder, StartMs + 600, keys);
    EXPECT_EQ(keys, (Keys{Txt('a'), Txt('b'), Txt('0'), Txt('1'), Txt('~')})) << "still a paste";
    keys.clear();
    DecodeKeyBytes(decoder, "\033", StartMs + 500 + KeyPasteIdleTimeoutMs, keys);
    DecodeKeyTimeout(decoder, LongAfterMs, keys);
    EXPECT_EQ(keys, Keys{Chr(27)});
    EXPECT_FALSE(decoder.InPaste);
}

// Ctrl-C is Ctrl-Break wherever it comes outside a paste: also inside a
// sequence or a string not finished, which it ends.
TEST(KeyDecoderBreak, CtrlCComesThroughWhateverIsUnfinished)
{
    const struct {
        const char* What;
        const char* Bytes;
        Keys Expected;
    } cases[] = {
        {"an OSC string", "\033]0;a title\003x", {Chr(3), Chr('x')}},
        {"an OSC string after its ESC", "\033]0;a title\033\003x", {Chr(3), Chr('x')}},
        {"a DCS string", "\033P1$r\003x", {Chr(3), Chr('x')}},
        {"a CSI sequence", "\033[1;5\003x", {Chr(3), Chr('x')}},
        {"a UTF-8 character", "\xE2\x94\003x", {Chr(3), Chr('x')}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        KeyDecoder decoder;
        Keys keys;
        DecodeKeyBytes(decoder, c.Bytes, StartMs, keys);
        EXPECT_EQ(keys, c.Expected) << "at once, with no timeout";
    }
}

TEST(KeyDecoderPaste, ALongPasteArrivesWholeInManyReads)
{
    std::string text;
    for (int i = 0; i < 5000; ++i) text += char('a' + i % 26);
    const std::string bytes = "\033[200~" + text + "\033[201~";
    KeyDecoder decoder;
    Keys keys;
    for (size_t at = 0; at < bytes.size(); at += 7) DecodeKeyBytes(decoder, std::string_view(bytes).substr(at, 7), StartMs, keys);
    ASSERT_EQ(keys.size(), text.size());
    for (size_t i = 0; i < text.size(); ++i) ASSERT_EQ(keys[i], Txt(uint8_t(text[i])));
    EXPECT_FALSE(decoder.InPaste);
}

// A Ctrl-C inside a paste is the paste's text once its end marker comes, and
// types nothing, as the paste's other control bytes; in a paste that stalls
// it is Ctrl-Break, when the paste is given up.
TEST(KeyDecoderPaste, ACtrlCInACompletePasteIsTextAndInAStalledOneABreak)
{
    const struct {
        const char* What;
        std::vector<std::string> Reads;  // a second apart less a millisecond
        Keys Expected;
    } complete[] = {
        {"one read", {"\033[200~ab\003cd\033[201~"}, {Txt('a'), Txt('b'), Txt('c'), Txt('d')}},
        {"the end marker late", {"\033[200~ab\003", "cd", "\033[201~"}, {Txt('a'), Txt('b'), Txt('c'), Txt('d')}},
        {"the protocol's report", {"\033[200~a\033[99;5u", "b\033[201~"}, {Txt('a'), Txt('b')}},
        {"a Ctrl-C after the paste", {"\033[200~a\033[201~\003"}, {Txt('a'), Chr(3)}},
    };
    for (const auto& c : complete) {
        SCOPED_TRACE(c.What);
        KeyDecoder decoder;
        Keys keys;
        int64_t nowMs = StartMs;
        for (const std::string& read : c.Reads) {
            DecodeKeyBytes(decoder, read, nowMs, keys);
            nowMs += KeyPasteIdleTimeoutMs - 1;
            DecodeKeyTimeout(decoder, nowMs, keys);
        }
        DecodeKeyTimeout(decoder, LongAfterMs, keys);
        EXPECT_EQ(keys, c.Expected);
    }

    KeyDecoder decoder;
    Keys keys;
    DecodeKeyBytes(decoder, "\033[200~ab\003c", StartMs, keys);
    EXPECT_EQ(keys, (Keys{Txt('a'), Txt('b'), Txt('c')})) << "the Ctrl-C waits for the paste to end or stall";
    EXPECT_EQ(KeyDecoderDeadline(decoder), StartMs + KeyPasteIdleTimeoutMs) << "the wait ends when the paste stalls";
    keys.clear();
    DecodeKeyTimeout(decoder, StartMs + KeyPasteIdleTimeoutMs - 1, keys);
    EXPECT_TRUE(keys.empty());
    DecodeKeyTimeout(decoder, StartMs + KeyPasteIdleTimeoutMs, keys);
    EXPECT_EQ(keys, Keys{Chr(3)}) << "a break, not pasted text";
    EXPECT_FALSE(decoder.InPaste);
    EXPECT_EQ(KeyDecoderDeadline(decoder), -1);
}

// The session's questions are answered by sequences a terminal may split
// anywhere and send byte by byte; while an answer is awaited none of its
// bytes becomes a key.
TEST(KeyDecoderAnswers, AnAwaitedAnswerIsRecognisedHoweverItIsSplitAndHoweverSlowlyItComes)
{
    const std::string answers[] = {"\033[?62;22c", "\033[?1u", "\033[?64;1;2;6;9;15;16;17;18;21;22;28;29;39;40c"};
    for (const std::string& answer : answers) {
        for (const int64_t gapMs : {int64_t(1), KeyEscapeTimeoutMs + 1, KeySequenceTimeoutMs * 3}) {
            SCOPED_TRACE(Visible(answer) + " a byte every " + std::to_string(gapMs) + " ms");
            KeyDecoder decoder;
            decoder.AnswerAwaited = true;
            decoder.AnswerAskedMs = StartMs;
            Keys keys;
            int64_t nowMs = StartMs;
            for (const char c : answer) {
                DecodeKeyBytes(decoder, std::string_view(&c, 1), nowMs, keys);
                nowMs += gapMs;
                DecodeKeyTimeout(decoder, nowMs, keys);
            }
            DecodeKeyBytes(decoder, "z", nowMs, keys);
            ASSERT_EQ(keys.size(), 2u);
            EXPECT_NE(keys[0].Answer, AnswerNone);
            EXPECT_EQ(keys[1], Chr('z'));
        }
    }
}

TEST(KeyDecoderAnswers, WhatMayBeginAnAnswerWaitsForItOnlyAsLongAsIsLikely)
{
    const struct {
        const char* What;
        std::vector<std::pair<int64_t, std::string>> Reads;  // at a time after the question
        Keys Expected;
    } cases[] = {
        {"a key whole", {{0, "\033[A"}}, {Ext(Up)}},
        {"Alt and a letter at once", {{0, "\033y"}}, {Ext(AltY)}},
        {"an Escape, then a letter after its window", {{0, "\033"}, {300, "y"}}, {Chr(27), Chr('y')}},
        {"Alt-[, then a letter after its window", {{0, "\033["}, {300, "A"}}, {Ext(26), Chr('A')}},
        {"an Escape and then the answer", {{0, "\033"}, {300, "\033[?62c"}}, {Chr(27), Attributes}},
        {"an Escape nothing follows", {{10, "\033"}}, {Chr(27)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        KeyDecoder decoder;
        decoder.AnswerAwaited = true;
        decoder.AnswerAskedMs = StartMs;
        Keys keys;
        for (const auto& [afterMs, read] : c.Reads) DecodeKeyBytes(decoder, read, StartMs + afterMs, keys);
        DecodeKeyTimeout(decoder, LongAfterMs, keys);
        EXPECT_EQ(keys, c.Expected);
    }

    KeyDecoder decoder;
    decoder.AnswerAwaited = true;
    decoder.AnswerAskedMs = StartMs;
    Keys keys;
    DecodeKeyBytes(decoder, "\033", StartMs + 10, keys);
    EXPECT_EQ(KeyDecoderDeadline(decoder), StartMs + KeyAnswerPatienceMs) << "a bare Escape waits for the answer";
    DecodeKeyTimeout(decoder, StartMs + KeyAnswerPatienceMs, keys);
    EXPECT_EQ(keys, Keys{Chr(27)});
    DecodeKeyBytes(decoder, "\033", StartMs + KeyAnswerPatienceMs + 10, keys);
    EXPECT_EQ(KeyDecoderDeadline(decoder), StartMs + KeyAnswerPatienceMs + 10 + KeyEscapeTimeoutMs)
        << "after that, its own window";

    decoder.AnswerAwaited = false;
    DecodeKeyTimeout(decoder, LongAfterMs, keys);
    keys.clear();
    DecodeKeyBytes(decoder, "\033[?6", StartMs, keys);
    EXPECT_EQ(KeyDecoderDeadline(decoder), StartMs + KeySequenceTimeoutMs) << "unasked, no answer is waited for";
}

}  // namespace
