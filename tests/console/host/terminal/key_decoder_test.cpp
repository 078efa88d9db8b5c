#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/host/terminal/key_decoder.h"
#include "tests/console/host/terminal/decoded_keys.h"

namespace {

constexpr uint8_t Up = 72, Down = 80, Left = 75, Right = 77, Home = 71, End = 79;
constexpr uint8_t PgUp = 73, PgDn = 81, Ins = 82, Del = 83;
constexpr uint8_t F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66, F9 = 67, F10 = 68;
constexpr uint8_t F11 = 133, F12 = 134;
constexpr uint8_t CtrlLeft = 115, CtrlRight = 116, CtrlHome = 119, CtrlEnd = 117, CtrlPgUp = 132, CtrlPgDn = 118;
constexpr uint8_t CtrlUp = 141, CtrlDown = 145, CtrlIns = 146, CtrlDel = 147;
constexpr uint8_t AltUp = 152, AltLeft = 155, AltY = 21, AltP = 25, AltN = 49, AltO = 24, AltA = 30;
constexpr uint8_t ShiftF1 = 84, CtrlF1 = 94, CtrlF5 = 98, AltF1 = 104, ShiftF11 = 135, ShiftF12 = 136;
constexpr uint8_t ShiftTab = 15;

// The bytes as separate reads, one millisecond apart, and then time enough
// for every timeout.
Keys DecodeReads(KeyDecoder& decoder, const std::vector<std::string>& reads)
{
    Keys keys;
    int64_t nowMs = StartMs;
    for (const std::string& read : reads) DecodeKeyBytes(decoder, read, nowMs++, keys);
    DecodeKeyTimeout(decoder, LongAfterMs, keys);
    return keys;
}

Keys Decode(std::string_view bytes, bool protocol = false)
{
    KeyDecoder decoder;
    decoder.KeyboardProtocol = protocol;
    return DecodeReads(decoder, {std::string(bytes)});
}

struct KeyCase {
    const char* Source;
    std::string Bytes;
    Keys Expected;
};

// What each terminal sends, and what the typed text and the terminal's own
// answers give. Every case is complete: nothing of it is left waiting.
const std::vector<KeyCase> KeyCases = {
    {"xterm", "\033[A", {Ext(Up)}},
    {"xterm", "\033[B", {Ext(Down)}},
    {"xterm", "\033[C", {Ext(Right)}},
    {"xterm", "\033[D", {Ext(Left)}},
    {"xterm", "\033[H", {Ext(Home)}},
    {"xterm", "\033[F", {Ext(End)}},
    {"xterm", "\033OA", {Ext(Up)}},
    {"xterm", "\033OB", {Ext(Down)}},
    {"xterm", "\033OC", {Ext(Right)}},
    {"xterm", "\033OD", {Ext(Left)}},
    {"xterm", "\033OH", {Ext(Home)}},
    {"xterm", "\033OF", {Ext(End)}},
    {"xterm", "\033[2~", {Ext(Ins)}},
    {"xterm", "\033[3~", {Ext(Del)}},
    {"xterm", "\033[5~", {Ext(PgUp)}},
    {"xterm", "\033[6~", {Ext(PgDn)}},
    {"xterm", "\033OP\033OQ\033OR\033OS", {Ext(F1), Ext(F2), Ext(F3), Ext(F4)}},
    {"xterm", "\033[11~\033[12~\033[13~\033[14~", {Ext(F1), Ext(F2), Ext(F3), Ext(F4)}},
    {"xterm", "\033[15~\033[17~\033[18~", {Ext(F5), Ext(F6), Ext(F7)}},
    {"xterm", "\033[19~\033[20~\033[21~", {Ext(F8), Ext(F9), Ext(F10)}},
    {"xterm", "\033[23~\033[24~", {Ext(F11), Ext(F12)}},
    {"xterm", "\033[1;5D", {Ext(CtrlLeft)}},
    {"xterm", "\033[1;5C", {Ext(CtrlRight)}},
    {"xterm", "\033[1;5H\033[1;5F", {Ext(CtrlHome), Ext(CtrlEnd)}},
    {"xterm", "\033[5;5~\033[6;5~", {Ext(CtrlPgUp), Ext(CtrlPgDn)}},
    {"xterm", "\033[1;5A\033[1;5B", {Ext(CtrlUp), Ext(CtrlDown)}},
    {"xterm", "\033[2;5~\033[3;5~", {Ext(CtrlIns), Ext(CtrlDel)}},
    {"xterm", "\033[1;2A\033[1;2D\033[2;2~", {Ext(Up), Ext(Left), Ext(Ins)}},
    {"xterm", "\033[1;3A\033[1;9D", {Ext(AltUp), Ext(AltLeft)}},
    {"xterm", "\033[1;6D\033[1;7C", {Ext(CtrlLeft), Ext(CtrlRight)}},
    {"xterm", "\033[1;2P\033[1;5P\033[1;3P", {Ext(ShiftF1), Ext(CtrlF1), Ext(AltF1)}},
    {"xterm", "\033[15;5~\033[23;2~\033[24;2~", {Ext(CtrlF5), Ext(ShiftF11), Ext(ShiftF12)}},
    {"xterm", "\033[Z", {Ext(ShiftTab)}},
    {"xterm", "\033[5D\033[5C", {Ext(CtrlLeft), Ext(CtrlRight)}},
    {"xterm", "\033O5D\033O5P", {Ext(CtrlLeft), Ext(CtrlF1)}},
    {"xterm", "\033OM\033Op\033Oy\033Oj", {Chr(13), Chr('0'), Chr('9'), Chr('*')}},
    {"xterm", "\033[1;5:1D", {Ext(CtrlLeft)}},
    {"rxvt", "\033[7~\033[8~", {Ext(Home), Ext(End)}},
    {"rxvt", "\033Od\033Oc\033Oa\033Ob", {Ext(CtrlLeft), Ext(CtrlRight), Ext(CtrlUp), Ext(CtrlDown)}},
    {"rxvt", "\033[2^\033[3^\033[5^\033[6^", {Ext(CtrlIns), Ext(CtrlDel), Ext(CtrlPgUp), Ext(CtrlPgDn)}},
    {"rxvt", "\033[7^\033[8^\033[11^", {Ext(CtrlHome), Ext(CtrlEnd), Ext(CtrlF1)}},
    {"rxvt", "\033[7@\033[8@", {Ext(CtrlHome), Ext(CtrlEnd)}},
    {"rxvt", "\033[a\033[b\033[c\033[d", {Ext(Up), Ext(Down), Ext(Right), Ext(Left)}},
    {"rxvt", "\033[7$\033[3$\033[23$", {Ext(Home), Ext(Del), Ext(ShiftF11)}},
    {"rxvt", "\033[11~\033[21~", {Ext(F1), Ext(F10)}},
    {"linux", "\033[[A\033[[B\033[[C\033[[D\033[[E", {Ext(F1), Ext(F2), Ext(F3), Ext(F4), Ext(F5)}},
    {"linux", "\033[1~\033[4~", {Ext(Home), Ext(End)}},
    {"linux", "\033[A\033[D\033[17~\033[21~", {Ext(Up), Ext(Left), Ext(F6), Ext(F10)}},
    {"tmux/screen", "\033[1~\033[4~", {Ext(Home), Ext(End)}},
    {"tmux/screen", "\033OP\033OS\033[15~", {Ext(F1), Ext(F4), Ext(F5)}},
    {"tmux/screen", "\033OA\033OD\033[A", {Ext(Up), Ext(Left), Ext(Up)}},
    {"tmux/screen", "\033[1;5D\033[1;5C", {Ext(CtrlLeft), Ext(CtrlRight)}},
    {"alt", "\033y\033Y\033p\033n", {Ext(AltY), Ext(AltY), Ext(AltP), Ext(AltN)}},
    {"alt", "\0331\0339\0330", {Ext(120), Ext(128), Ext(129)}},
    {"alt", "\033a\033A", {Ext(AltA), Ext(AltA)}},
    {"alt", "\033-\033=\033,\033/", {Ext(130), Ext(131), Ext(51), Ext(53)}},
    {"alt", "\033\r\033\x7f", {Ext(28), Ext(14)}},
    {"alt", "\033\033[A", {Chr(27), Ext(Up)}},
    {"alt", "\033 \033\003", {Chr(27), Chr(' '), Chr(27), Chr(3)}},
    {"plain", "aZ~ 5", {Chr('a'), Chr('Z'), Chr('~'), Chr(' '), Chr('5')}},
    {"plain", "\r\n\t", {Chr(13), Chr(10), Chr(9)}},
    {"plain", "\x7f\b", {Chr(8), Chr(8)}},
    {"plain", "\003\032\001", {Chr(3), Chr(26), Chr(1)}},
    {"plain", std::string("x\0y", 3), {Chr('x'), Chr('y')}},
    {"utf-8", "\xC3\xA9\xE2\x96\x88\xCE\xA9", {Chr(0x82), Chr(0xDB), Chr(0xEA)}},
    {"utf-8", "\xE2\x82\xAC\xF0\x9F\x98\x80z", {Chr('z')}},
    {"utf-8", "\xE2\x86\x92\xE2\x99\xA5\xE2\x86\x90\xE2\x8C\x82z", {Chr('z')}},
    {"utf-8", "a\xC3(\xE2\x96x\x80y", {Chr('a'), Chr('('), Chr('x'), Chr('y')}},
    {"utf-8", "\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80\xFFz", {Chr('z')}},
    {"utf-8", "\xC3\033[A", {Ext(Up)}},
    {"answers", "\033[I\033[Oz", {Chr('z')}},
    {"answers", "\033[?62;22c\033[>0;276;0cz", {Attributes, Chr('z')}},
    {"answers", "\033[?0u\033[?62;cz", {Flags, Attributes, Chr('z')}},
    {"answers", "\033[?u\033[?15u", {Flags, Flags}},
    {"answers", "\033[?64;1;2;6;9;15;16;17;18;21;22;28;29;39;40cz", {Attributes, Chr('z')}},
    {"answers", "\033[?25$y\033[?1;2Sz", {Chr('z')}},
    {"protocol", "\033[27u\033[27;5u\033[27;1:1u\033[27;1:2u", {Chr(27), Chr(27), Chr(27), Chr(27)}},
    {"protocol", "\033[121;3u\033[121;4u\033[121:89;4u", {Ext(AltY), Ext(AltY), Ext(AltY)}},
    {"protocol", "\033[112;3u\033[110;3u\033[97;3u", {Ext(AltP), Ext(AltN), Ext(AltA)}},
    {"protocol", "\033[49;3u\033[45;3u\033[47;3u", {Ext(120), Ext(130), Ext(53)}},
    {"protocol", "\033[99;5u\033[122;5u\033[97;6u\033[99;7u", {Chr(3), Chr(26), Chr(1), Chr(3)}},
    {"protocol", "\033[91;5u\033[93;5u\033[55;5u\033[32;5uz", {Chr(27), Chr(29), Chr(31), Chr('z')}},
    {"protocol", "\033[13u\033[13;5u\033[13;3u\033[13;2u", {Chr(13), Chr(10), Ext(28), Chr(13)}},
    {"protocol", "\033[9u\033[9;2u\033[9;5u", {Chr(9), Ext(ShiftTab), Chr(9)}},
    {"protocol", "\033[127u\033[127;3u\033[127;5u", {Chr(8), Ext(14), Chr(8)}},
    {"protocol", "\033[97u\033[97;2u\033[49;2u\033[233u", {Chr('a'), Chr('A'), Chr('1'), Chr(0x82)}},
    {"protocol", "\033[97;2;65u\033[233;3u", {Chr('A'), Chr(0x82)}},
    {"protocol", "\033[57399u\033[57408u\033[57411u\033[57414u", {Chr('0'), Chr('9'), Chr('*'), Chr(13)}},
    {"protocol", "\033[57417u\033[57419;5u\033[57421;5u\033[57426u",
     {Ext(Left), Ext(CtrlUp), Ext(CtrlPgUp), Ext(Del)}},
    {"protocol", "\033[27;65u\033[1;129A\033[97;69u\033[1;197D", {Chr(27), Ext(Up), Chr(1), Ext(CtrlLeft)}},
    {"protocol", "\033[97;1:3u\033[57441u\033[57428u\033[57427u\033[57376uz", {Chr('z')}},
    {"protocol", "\033[1;5D\033[1;5C\033[1;3A\033[3;5~", {Ext(CtrlLeft), Ext(CtrlRight), Ext(AltUp), Ext(CtrlDel)}},
    {"protocol", "\033[11~\033[12~\033[13~\033[14~\033[15;5~", {Ext(F1), Ext(F2), Ext(F3), Ext(F4), Ext(CtrlF5)}},
    {"protocol", "\033[1;2P\033[1;5Q\033[17~\033[21~", {Ext(ShiftF1), Ext(95), Ext(F6), Ext(F10)}},
    {"protocol", "\033[u\033[0u\033[97;99uz", {Chr('z')}},
    {"answers", "\033[24;80R\033[?1;2$yz", {Chr('z')}},
    {"answers", "\033]11;rgb:0000/0000/0000\007z", {Chr('z')}},
    {"answers", "\033]10;rgb:ffff/ffff/ffff\033\\z", {Chr('z')}},
    {"answers", "\033P1$r0m\033\\\033P>|term(1)\033\\z", {Chr('z')}},
    {"answers", "\033[<0;10;5M\033[27;5;97~\033[999~\033[1;99A\033[9;5Hz", {Chr('z')}},
    {"answers", "\033[1;\033[A\033Oz", {Ext(Up)}},
    {"answers", "\033]0;\033[Bz", {Ext(Down), Chr('z')}},
    {"paste", "\033[200~ab\r\ncd\ref\ng\t\033[201~\n",
     {Txt('a'), Txt('b'), Txt(13), Txt('c'), Txt('d'), Txt(13), Txt('e'), Txt('f'), Txt(13), Txt('g'), Txt(9),
      Chr(10)}},
    {"paste", "\033[200~\032\x7f\b\033[A\033y\033\xC3\xA9!\033[201~\003", {Txt(0x82), Txt('!'), Chr(3)}},
    {"paste", "\033[200~a\003b\033[201~", {Txt('a'), Txt('b')}},
    {"paste", "\033[200~a\033[99;5ub\033[201~", {Txt('a'), Txt('b')}},
};

// What only a terminal told to use the keyboard protocol sends: its F1 to F4.
const std::vector<KeyCase> ProtocolOnlyKeyCases = {
    {"protocol", "\033[P\033[Q\033[R\033[S", {Ext(F1), Ext(F2), Ext(F3), Ext(F4)}},
    {"protocol", "\033[E\033[Pz", {Ext(F1), Chr('z')}},
};

struct KeyTable {
    const char* Name;
    const std::vector<KeyCase>* Cases;
    bool Protocol;   // the decoder is told the terminal uses the keyboard protocol
};

// Every terminal's forms decode the same whether or not the keyboard
// protocol is on: a terminal that speaks it still sends many of them.
const KeyTable KeyTables[] = {
    {"legacy", &KeyCases, false},
    {"protocol on", &KeyCases, true},
    {"protocol only", &ProtocolOnlyKeyCases, true},
};

TEST(KeyDecoderTable, EachTerminalsSequencesGiveTheirKeys)
{
    for (const KeyTable& table : KeyTables) {
        for (const KeyCase& c : *table.Cases) {
            SCOPED_TRACE(std::string(table.Name) + ": " + c.Source + " " + Visible(c.Bytes));
            EXPECT_EQ(Decode(c.Bytes, table.Protocol), c.Expected);
        }
    }
}

TEST(KeyDecoderTable, EverySplitPointGivesTheSameKeys)
{
    for (const KeyTable& table : KeyTables) {
        for (const KeyCase& c : *table.Cases) {
            for (size_t split = 1; split < c.Bytes.size(); ++split) {
                SCOPED_TRACE(std::string(table.Name) + ": " + c.Source + " " + Visible(c.Bytes.substr(0, split)) +
                             " | " + Visible(c.Bytes.substr(split)));
                KeyDecoder decoder;
                decoder.KeyboardProtocol = table.Protocol;
                EXPECT_EQ(DecodeReads(decoder, {c.Bytes.substr(0, split), c.Bytes.substr(split)}), c.Expected);
            }
        }
    }
}

TEST(KeyDecoderTable, OneByteAtATimeAndAllBackToBackGiveTheSameKeys)
{
    for (const KeyTable& table : KeyTables) {
        SCOPED_TRACE(table.Name);
        std::string all;
        Keys expected;
        for (const KeyCase& c : *table.Cases) {
            all += c.Bytes;
            expected.insert(expected.end(), c.Expected.begin(), c.Expected.end());
        }
        EXPECT_EQ(Decode(all, table.Protocol), expected);

        KeyDecoder decoder;
        decoder.KeyboardProtocol = table.Protocol;
        Keys keys;
        for (const char c : all) {
            DecodeKeyBytes(decoder, std::string_view(&c, 1), StartMs, keys);
            DecodeKeyTimeout(decoder, StartMs + KeyEscapeTimeoutMs - 1, keys);
        }
        DecodeKeyTimeout(decoder, LongAfterMs, keys);
        EXPECT_EQ(keys, expected);
    }
}

TEST(KeyDecoderTable, OutsideTheProtocolABareCsiPIsNoFunctionKey)
{
    EXPECT_EQ(Decode("\033[P\033[Sz"), Keys{Chr('z')}) << "the FreeBSD console's F4 comes from terminfo";
}

TEST(KeyDecoderEscape, TheProtocolsEscapeNeedsNoTimeout)
{
    KeyDecoder decoder;
    decoder.KeyboardProtocol = true;
    Keys keys;
    DecodeKeyBytes(decoder, "\033[27u", StartMs, keys);
    EXPECT_EQ(keys, Keys{Chr(27)}) << "seen in the read it came in";
    EXPECT_EQ(KeyDecoderDeadline(decoder), -1) << "nothing is left waiting for a timeout";
    DecodeKeyBytes(decoder, "\033[27", StartMs + 1, keys);
    DecodeKeyBytes(decoder, "u", StartMs + 2, keys);
    EXPECT_EQ(keys, (Keys{Chr(27), Chr(27)})) << "a report split across reads is still one Escape";
}

TEST(KeyDecoderAlt, EveryLetterInEitherCaseGivesItsPcScanCode)
{
    const std::string letters = "qwertyuiopasdfghjklzxcvbnm";
    const uint8_t scans[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                             33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
    for (size_t i = 0; i < letters.size(); ++i) {
        const char lower = letters[i];
        const char upper = char(lower - 'a' + 'A');
        SCOPED_TRACE(std::string(1, lower));
        EXPECT_EQ(Decode(std::string("\033") + lower), Keys{Ext(scans[i])});
        EXPECT_EQ(Decode(std::string("\033") + upper), Keys{Ext(scans[i])});
    }
}

TEST(KeyDecoderEscape, ALoneEscapeIsTheKeyOnlyOnceItsTimeoutHasPassed)
{
    KeyDecoder decoder;
    Keys keys;
    EXPECT_EQ(KeyDecoderDeadline(decoder), -1);
    DecodeKeyBytes(decoder, "\033", StartMs, keys);
    EXPECT_EQ(KeyDecoderDeadline(decoder), StartMs + KeyEscapeTimeoutMs);
    DecodeKeyTimeout(decoder, StartMs + KeyEscapeTimeoutMs - 1, keys);
    EXPECT_TRUE(keys.empty());
    DecodeKeyTimeout(decoder, StartMs + KeyEscapeTimeoutMs, keys);
    EXPECT_EQ(keys, Keys{Chr(27)});
    EXPECT_EQ(KeyDecoderDeadline(decoder), -1);
}

TEST(KeyDecoderEscape, ALetterBeforeTheTimeoutMakesAnAltKeyAndAfterItIsTypedText)
{
    KeyDecoder soon;
    Keys keys;
    DecodeKeyBytes(soon, "\033", StartMs, keys);
    DecodeKeyBytes(soon, "a", StartMs + KeyEscapeTimeoutMs - 1, keys);
    EXPECT_EQ(keys, Keys{Ext(AltA)});

    KeyDecoder late;
    keys.clear();
    DecodeKeyBytes(late, "\033", StartMs, keys);
    DecodeKeyBytes(late, "a", StartMs + KeyEscapeTimeoutMs, keys);
    EXPECT_EQ(keys, (Keys{Chr(27), Chr('a')}));
}

TEST(KeyDecoderEscape, ASecondEscapeDeliversTheFirstAndWaitsItself)
{
    KeyDecoder decoder;
    Keys keys;
    DecodeKeyBytes(decoder, "\033", StartMs, keys);
    DecodeKeyBytes(decoder, "\033", StartMs + 30, keys);
    EXPECT_EQ(keys, Keys{Chr(27)});
    EXPECT_EQ(KeyDecoderDeadline(decoder), StartMs + 30 + KeyEscapeTimeoutMs);
    DecodeKeyTimeout(decoder, StartMs + 30 + KeyEscapeTimeoutMs, keys);
    EXPECT_EQ(keys, (Keys{Chr(27), Chr(27)}));
}

TEST(KeyDecoderEscape, AStartedSequenceGetsTheLongerWindow)
{
    KeyDecoder decoder;
    Keys keys;
    DecodeKeyBytes(decoder, "\033[1;", StartMs, keys);
    EXPECT_EQ(KeyDecoderDeadline(decoder), StartMs + KeySequenceTimeoutMs);
    DecodeKeyTimeout(decoder, StartMs + KeyEscapeTimeoutMs, keys);
    DecodeKeyBytes(decoder, "5D", StartMs + KeySequenceTimeoutMs - 1, keys);
    EXPECT_EQ(keys, Keys{Ext(CtrlLeft)});

    keys.clear();
    DecodeKeyBytes(decoder, "\033O", StartMs, keys);
    DecodeKeyBytes(decoder, "P", StartMs + KeySequenceTimeoutMs - 1, keys);
    EXPECT_EQ(keys, Keys{Ext(F1)});
}

TEST(KeyDecoderEscape, AnUnfinishedSequenceIsDroppedWhenItsWindowEnds)
{
    KeyDecoder decoder;
    Keys keys;
    DecodeKeyBytes(decoder, "\033[1;5", StartMs, keys);
    DecodeKeyTimeout(decoder, StartMs + KeySequenceTimeoutMs - 1, keys);
    EXPECT_FALSE(decoder.Pending.empty());
    DecodeKeyTimeout(decoder, StartMs + KeySequenceTimeoutMs, keys);
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(KeyDecoderDeadline(decoder), -1);
    DecodeKeyBytes(decoder, "\033]11;rgb:00", StartMs + 200, keys);
    DecodeKeyTimeout(decoder, StartMs + 200 + KeySequenceTimeoutMs, keys);
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(decoder.Pending.empty());
}

TEST(KeyDecoderEscape, AnIntroducerThatGoesNoFurtherIsTheAltKeyItIsTypedAs)
{
    const struct {
        const char* Bytes;
        Keys Expected;
    } cases[] = {
        {"\033O", {Ext(AltO)}},
        {"\033P", {Ext(AltP)}},
        {"\033[", {Ext(26)}},
        {"\033]", {Ext(27)}},
        {"\033Px", {Ext(AltP), Chr('x')}},
        {"\033O\r", {Ext(AltO), Chr(13)}},
        {"\033P\033y", {Ext(AltP), Ext(AltY)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Visible(c.Bytes));
        EXPECT_EQ(Decode(c.Bytes), c.Expected);
    }
    KeyDecoder decoder;
    Keys keys;
    DecodeKeyBytes(decoder, "\033P", StartMs, keys);
    DecodeKeyTimeout(decoder, StartMs + KeySequenceTimeoutMs - 1, keys);
    EXPECT_TRUE(keys.empty()) << "ESC P may still become a device answer";
    DecodeKeyTimeout(decoder, StartMs + KeySequenceTimeoutMs, keys);
    EXPECT_EQ(keys, Keys{Ext(AltP)});
}

TEST(KeyDecoderRobustness, OverlongSequencesAreConsumedWholeWithinTheCap)
{
    const std::string digits(100000, '7');
    const std::string cases[] = {
        "\033[" + digits + "A",
        "\033[1;" + digits + "~",
        "\033]2;" + digits + "\007",
        "\033]2;" + digits + "\033\\",
        "\033P1$r" + digits + "\033\\",
        "\033O" + digits + "P",
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(Visible(bytes.substr(0, 8)));
        KeyDecoder decoder;
        Keys keys;
        for (size_t at = 0; at < bytes.size(); at += 1000) {
            DecodeKeyBytes(decoder, std::string_view(bytes).substr(at, 1000), StartMs, keys);
            ASSERT_LE(decoder.Pending.size(), KeyPendingCapBytes);
        }
        DecodeKeyBytes(decoder, "z\033[A", StartMs, keys);
        EXPECT_EQ(keys, (Keys{Chr('z'), Ext(Up)}));
    }
}

TEST(KeyDecoderRobustness, RandomGarbageGivesOnlyWellFormedKeysAndStaysBounded)
{
    std::mt19937 random(20240601);
    const std::string alphabet = "\033\033\033[[O];?$^@~0123456789ABCDPQRSHFZacdyp\007\\\r\n\x7f\xC3\xA9\xE2\x96\x88\x80";
    KeyDecoder decoder;
    Keys keys;
    int64_t nowMs = StartMs;
    for (int read = 0; read < 20000; ++read) {
        std::string bytes(random() % 24, '\0');
        for (char& c : bytes) c = (random() % 2 == 0) ? char(random() % 256) : alphabet[random() % alphabet.size()];
        nowMs += int64_t(random() % 80);
        DecodeKeyBytes(decoder, bytes, nowMs, keys);
        if (random() % 3 == 0) DecodeKeyTimeout(decoder, nowMs + int64_t(random() % 200), keys);
        ASSERT_LE(decoder.Pending.size(), KeyPendingCapBytes);
        for (const DecodedKey& key : keys) {
            ASSERT_TRUE(key.Code != 0 || key.Answer != AnswerNone || KeyScanKnown(key.Scan)) << "scan " << int(key.Scan);
        }
        keys.clear();
    }
}

TEST(KeyDecoderExtra, AddedSequencesFillOnlyWhatTheBuiltInFormsLeaveOpen)
{
    KeyDecoder decoder;
    AddKeySequence(decoder, "\033[M", F1);
    AddKeySequence(decoder, "\033[I", PgUp);
    AddKeySequence(decoder, "\033[A", F2);
    AddKeySequence(decoder, "\033\t", ShiftTab);
    AddKeySequence(decoder, "\033[99~", 0);
    AddKeySequence(decoder, "\033[98~", 200);
    AddKeySequence(decoder, "\033[M", F3);
    AddKeySequence(decoder, "x", F4);
    EXPECT_EQ(DecodeReads(decoder, {"\033[M\033[I\033[A\033\t\033[99~\033[98~x"}),
              (Keys{Ext(F1), Ext(PgUp), Ext(Up), Ext(ShiftTab), Chr('x')}));
}

}  // namespace

// Last: it defines a macro for every capability name.
#include <term.h>

namespace {

struct CapabilityKey {
    const char* Capability;
    uint8_t Scan;
};

TEST(KeyDecoderTerminfo, EveryKeyStringOfEachKnownTerminalDecodesToItsKey)
{
    const char* terminals[] = {"xterm", "xterm-256color", "rxvt", "rxvt-unicode", "linux", "screen",
                               "screen-256color", "tmux", "tmux-256color", "Eterm", "vt220", "ansi",
                               "cygwin", "cons25"};
    const CapabilityKey capabilities[] = {
        {"kcuu1", Up}, {"kcud1", Down}, {"kcub1", Left}, {"kcuf1", Right}, {"khome", Home},
        {"kend", End}, {"kpp", PgUp}, {"knp", PgDn}, {"kich1", Ins}, {"kdch1", Del},
        {"kf1", F1}, {"kf2", F2}, {"kf3", F3}, {"kf4", F4}, {"kf5", F5}, {"kf6", F6},
        {"kf7", F7}, {"kf8", F8}, {"kf9", F9}, {"kf10", F10}, {"kf11", F11}, {"kf12", F12},
        {"kLFT5", CtrlLeft}, {"kRIT5", CtrlRight}, {"kHOM5", CtrlHome}, {"kEND5", CtrlEnd},
        {"kPRV5", CtrlPgUp}, {"kNXT5", CtrlPgDn}, {"kcbt", ShiftTab},
    };
    int found = 0;
    for (const char* terminal : terminals) {
        int status = 0;
        if (setupterm(terminal, 1, &status) != 0) continue;
        ++found;
        KeyDecoder decoder;
        AddTerminfoKeys(decoder);
        for (const CapabilityKey& capability : capabilities) {
            const char* value = tigetstr(capability.Capability);
            if (value == nullptr || value == reinterpret_cast<const char*>(-1) || value[0] != '\033') continue;
            SCOPED_TRACE(std::string(terminal) + " " + capability.Capability + " " + Visible(value));
            KeyDecoder fresh = decoder;
            EXPECT_EQ(DecodeReads(fresh, {value}), Keys{Ext(capability.Scan)});
        }
        del_curterm(cur_term);
    }
    if (found == 0) GTEST_SKIP() << "no terminal descriptions installed";
}

TEST(KeyDecoderTerminfo, ATerminalsOwnKeyStringsReachTheDecoder)
{
    int status = 0;
    if (setupterm("cons25", 1, &status) != 0) GTEST_SKIP() << "no cons25 description";
    KeyDecoder plain;
    KeyDecoder described;
    AddTerminfoKeys(described);
    del_curterm(cur_term);
    EXPECT_EQ(DecodeReads(plain, {"\033[M\033[I"}), Keys{});
    EXPECT_EQ(DecodeReads(described, {"\033[M\033[I"}), (Keys{Ext(F1), Ext(PgUp)}));
}

}  // namespace
