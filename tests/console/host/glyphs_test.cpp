#include "console/host/glyphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cwchar>
#include <set>
#include <string>
#include <vector>

#include "console/host/key_codes.h"
#include "tests/support/vterm_screen.h"

namespace {

// The one code point text holds, or -1 when it is not exactly one well-formed
// UTF-8 sequence.
long DecodeSingleCodePoint(std::string_view text)
{
    if (text.empty()) return -1;
    auto lead = uint8_t(text[0]);
    size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || text.size() != length) return -1;
    long codePoint = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t at = 1; at < length; ++at) {
        auto next = uint8_t(text[at]);
        if ((next & 0xC0) != 0x80) return -1;
        codePoint = codePoint << 6 | (next & 0x3F);
    }
    constexpr long Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < Smallest[length] || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return -1;
    return codePoint;
}

bool ShowsNoInk(int code) { return code == 0x00 || code == 0x20 || code == 0xFF; }

TEST(GlyphsTest, GameAndFrameCodesShowTheirShapes)
{
    struct Case {
        uint8_t Code;
        const char* Utf8;
        char Ascii;
    };
    const Case cases[] = {
        {0xC9, "╔", '/'}, {0xBB, "╗", '\\'}, {0xC8, "╚", '\\'}, {0xBC, "╝", '/'}, {0xCD, "═", '='},
        {0xBA, "║", '|'}, {0xC4, "─", '-'}, {0xB3, "│", '|'}, {0xDA, "┌", '+'}, {0xCE, "╬", '+'},
        {0xDB, "█", '#'}, {0xB0, "░", '.'}, {0xB1, "▒", ':'}, {0x10, "►", '>'}, {0x11, "◄", '<'},
        {0x18, "↑", '^'}, {0x19, "↓", 'v'}, {0xEA, "Ω", '&'}, {0x78, "x", 'x'}, {0x2B, "+", '+'},
        {0x6F, "o", 'o'}, {0x58, "X", 'X'}, {0x46, "F", 'F'}, {0x01, "☺", 'o'}, {0x7F, "⌂", '^'},
        {0x82, "é", 'e'}, {0x9A, "Ü", 'U'}, {0xA8, "¿", '?'}, {0xE1, "ß", 'B'}, {0xE3, "π", 'n'},
        {0xF8, "°", 'o'}, {0xFB, "√", 'v'}, {0xFD, "²", '2'}, {0xFE, "■", '#'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GlyphUtf8(c.Code), c.Utf8) << "code " << int(c.Code);
        EXPECT_EQ(GlyphAscii(c.Code), c.Ascii) << "code " << int(c.Code);
    }
}

// What the player must tell apart on the playfield, with the codes the game
// draws each with.
struct PlayfieldThing {
    const char* Name;
    std::vector<uint8_t> Codes;
};

TEST(GlyphsTest, AsciiStandInsKeepApartWhatThePlayerMustTellApart)
{
    const PlayfieldThing things[] = {
        {"the bug x", {0x78}},
        {"the bug pointing left", {0x11}},
        {"the bug omega", {0xEA}},
        {"the bug plus", {0x2B}},
        {"the bug o", {0x6F}},
        {"the food, in its four phases", {0xBB, 0xBC, 0xC8, 0x46}},
        {"the player's walls", {0xDB}},
        {"the cursor", {0xDB}},
        {"the walls a bug builds", {0x58}},
        {"the frame", {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA}},
    };
    auto drawsWith = [](const PlayfieldThing& thing, uint8_t code) {
        return std::find(thing.Codes.begin(), thing.Codes.end(), code) != thing.Codes.end();
    };
    for (const PlayfieldThing& first : things) {
        for (const PlayfieldThing& second : things) {
            if (&first == &second) continue;
            for (uint8_t firstCode : first.Codes) {
                for (uint8_t secondCode : second.Codes) {
                    // The food takes the frame's corners on the PC too, and
                    // the cursor is the walls' block, told apart by its blink.
                    if (drawsWith(second, firstCode) || drawsWith(first, secondCode)) continue;
                    // ASCII shows as itself: 'x' and 'X' are the PC's own.
                    if (firstCode < 0x80 && secondCode < 0x80) continue;
                    EXPECT_NE(std::tolower(GlyphAscii(firstCode)), std::tolower(GlyphAscii(secondCode)))
                        << first.Name << " (code " << int(firstCode) << ") and " << second.Name << " (code "
                        << int(secondCode) << ") look alike";
                }
            }
        }
    }
}

TEST(GlyphsTest, CodesWithoutInkAreBlanks)
{
    for (uint8_t code : {0x00, 0x20, 0xFF}) {
        EXPECT_EQ(GlyphUtf8(code), " ") << int(code);
        EXPECT_EQ(GlyphAscii(code), ' ') << int(code);
    }
}

TEST(GlyphsTest, EveryCodeIsOneDistinctPrintableCodePoint)
{
    std::set<long> seen;
    for (int code = 0; code < 256; ++code) {
        long codePoint = DecodeSingleCodePoint(GlyphUtf8(uint8_t(code)));
        ASSERT_GE(codePoint, 0x20) << "code " << code;
        EXPECT_FALSE(codePoint >= 0x7F && codePoint < 0xA0) << "control character for code " << code;
        if (!ShowsNoInk(code)) {
            EXPECT_TRUE(seen.insert(codePoint).second) << "code " << code << " repeats a glyph";
        }
    }
}

TEST(GlyphsTest, EveryGlyphTakesOneColumn)
{
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no UTF-8 locale";
    for (int code = 0; code < 256; ++code) {
        auto codePoint = wchar_t(DecodeSingleCodePoint(GlyphUtf8(uint8_t(code))));
        EXPECT_EQ(wcwidth(codePoint), 1) << "code " << code;
    }
    std::setlocale(LC_CTYPE, "C");
}

TEST(GlyphsTest, TypedGlyphsMapBackToTheirCodes)
{
    for (int code = 1; code < 0xFF; ++code) {
        long codePoint = DecodeSingleCodePoint(GlyphUtf8(uint8_t(code)));
        EXPECT_EQ(Cp437FromCodePoint(char32_t(codePoint)), code) << "code " << code;
    }
    EXPECT_EQ(Cp437FromCodePoint(U'\u00A0'), 0xFF);
    EXPECT_EQ(Cp437FromCodePoint(U' '), 0x20);
    EXPECT_EQ(Cp437FromCodePoint(U'\u2126'), 0xEA) << "the ohm sign looks like capital omega";
    EXPECT_EQ(Cp437FromCodePoint(U'\u03B2'), 0xE1) << "beta is drawn as the sharp s";
}

TEST(GlyphsTest, ControlsAndForeignCharactersHaveNoCode)
{
    for (char32_t codePoint : {U'\0', U'\x01', U'\x08', U'\x1B', U'\x7F', U'\x85', U'\x9B', U'\u4E00',
                               U'\u20AC', U'\U0001F600', char32_t(0x110000)}) {
        EXPECT_EQ(Cp437FromCodePoint(codePoint), -1) << std::hex << uint32_t(codePoint);
    }
}

// Every host reads typed text by this one rule: a character is the key of its
// code page byte, except where that byte is a control code, which is a key of
// its own.
TEST(GlyphsTest, ATypedCharacterIsTheKeyOfItsCodeUnlessThatIsAControlCode)
{
    for (int code = 1; code < 0xFF; ++code) {
        const long codePoint = DecodeSingleCodePoint(GlyphUtf8(uint8_t(code)));
        const bool control = code < 0x20 || code == 0x7F;
        EXPECT_EQ(TypedKeyByte(char32_t(codePoint)), control ? -1 : code) << "code " << code;
        EXPECT_EQ(TypedByteIsKey(code), !control) << "code " << code;
    }
    EXPECT_EQ(TypedKeyByte(U'\u00A0'), 0xFF);
    EXPECT_EQ(TypedKeyByte(U'\u20AC'), -1) << "the code page has no euro";
    EXPECT_FALSE(TypedByteIsKey(-1));
    EXPECT_FALSE(TypedByteIsKey(0));
    EXPECT_FALSE(TypedByteIsKey(0x100));
}

TEST(GlyphsTest, AsciiStandInsArePrintableAndKeepAscii)
{
    for (int code = 0; code < 256; ++code) {
        char standIn = GlyphAscii(uint8_t(code));
        EXPECT_TRUE(standIn >= 0x20 && standIn < 0x7F) << "code " << code;
        if (code >= 0x20 && code < 0x7F) {
            EXPECT_EQ(standIn, char(code));
        } else if (!ShowsNoInk(code)) {
            EXPECT_NE(standIn, ' ') << "code " << code << " would vanish";
        }
    }
}

TEST(GlyphsTest, TerminalShowsEveryGlyphInItsOwnCell)
{
    VtermScreen terminal(80, 4);
    std::string text;
    for (int code = 0; code < 256; ++code) {
        if (code % 64 == 0) text += "\r\n";
        text += GlyphUtf8(uint8_t(code));
    }
    terminal.Feed(text.substr(2));
    for (int code = 0; code < 256; ++code) {
        long codePoint = DecodeSingleCodePoint(GlyphUtf8(uint8_t(code)));
        EXPECT_EQ(long(terminal.CellAt(code % 64 + 1, code / 64 + 1).Glyph), codePoint) << "code " << code;
    }
}

}  // namespace
