#include "console/host/glyphs.h"

#include <array>

#include "console/host/key_codes.h"

// Codes 0x00 and 0xFF have no ink on the PC; both are drawn as a plain space
// so that no terminal shows a replacement box for them.
static constexpr char32_t GlyphCodePoints[256] = {
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'⌂',
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U' ',
};

// Double lines become '=' and '|', single ones '-' and '|', the double
// corners '/' and '\' (a box drawn in ASCII) and every other corner and
// junction '+'; accents fall away; shades thin out from '.' to '#'. So what
// the game puts on its playfield stays apart: the bugs 'x', '<', '&' (the
// omega), '+' and 'o', the food (the frame's corners and 'F' in turn), the
// walls '#' and 'X', the frame.
static constexpr char GlyphAsciiStandIns[257] =
    " oO****.#o#o+dd*"
    "><|!PS-|^v><L-^v"
    " !\"#$%&'()*+,-./"
    "0123456789:;<=>?"
    "@ABCDEFGHIJKLMNO"
    "PQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmno"
    "pqrstuvwxyz{|}~^"
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    ".:#|++++++|\\/+++"
    "++++-+++\\/+++=++"
    "+++++++++++#####"
    "aBrnEoutOO&d8oen"
    "=+><||/~o..vn2# ";

// Characters people type that look like a glyph the code page already has.
struct GlyphAlias {
    char32_t CodePoint;
    uint8_t Code;
};
static constexpr GlyphAlias GlyphAliases[] = {
    {U'\u03B2', 0xE1},  // Greek small beta, for the sharp s
    {U'\u03BC', 0xE6},  // Greek small mu, for the micro sign
    {U'\u2126', 0xEA},  // ohm sign, for capital omega
    {U'\u03D5', 0xED},  // phi symbol
    {U'\u2205', 0xED},  // empty set
    {U'\u2208', 0xEE},  // element of
    {U'\u2211', 0xE4},  // n-ary summation
    {U'\u00A0', 0xFF},  // no-break space
};

struct Utf8Glyph {
    char Bytes[4] = {};
    uint8_t Length = 0;
};

static constexpr Utf8Glyph EncodeUtf8(char32_t codePoint)
{
    Utf8Glyph glyph;
    if (codePoint < 0x80) {
        glyph.Bytes[0] = char(codePoint);
        glyph.Length = 1;
    } else if (codePoint < 0x800) {
        glyph.Bytes[0] = char(0xC0 | (codePoint >> 6));
        glyph.Bytes[1] = char(0x80 | (codePoint & 0x3F));
        glyph.Length = 2;
    } else {
        glyph.Bytes[0] = char(0xE0 | (codePoint >> 12));
        glyph.Bytes[1] = char(0x80 | ((codePoint >> 6) & 0x3F));
        glyph.Bytes[2] = char(0x80 | (codePoint & 0x3F));
        glyph.Length = 3;
    }
    return glyph;
}

static constexpr std::array<Utf8Glyph, 256> EncodeAllGlyphs()
{
    std::array<Utf8Glyph, 256> glyphs{};
    for (int code = 0; code < 256; ++code) glyphs[code] = EncodeUtf8(GlyphCodePoints[code]);
    return glyphs;
}

static constexpr std::array<Utf8Glyph, 256> GlyphsUtf8 = EncodeAllGlyphs();

std::string_view GlyphUtf8(uint8_t code)
{
    return {GlyphsUtf8[code].Bytes, GlyphsUtf8[code].Length};
}

char GlyphAscii(uint8_t code) { return GlyphAsciiStandIns[code]; }

int Cp437FromCodePoint(char32_t codePoint)
{
    if (codePoint >= 0x20 && codePoint < 0x7F) return int(codePoint);
    if (codePoint < 0x80) return -1;
    for (int code = 1; code < 256; ++code) {
        if (code == 0x20) code = 0x7F;
        if (GlyphCodePoints[code] == codePoint) return code;
    }
    for (const GlyphAlias& alias : GlyphAliases) {
        if (alias.CodePoint == codePoint) return alias.Code;
    }
    return -1;
}

int TypedKeyByte(char32_t codePoint)
{
    const int byte = Cp437FromCodePoint(codePoint);
    return TypedByteIsKey(byte) ? byte : -1;
}

int Utf8Length(uint8_t lead)
{
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool Utf8ContinuationFits(uint8_t lead, size_t index, uint8_t byte)
{
    if (byte < 0x80 || byte > 0xBF) return false;
    if (index != 1) return true;
    switch (lead) {
    case 0xE0: return byte >= 0xA0;
    case 0xED: return byte <= 0x9F;
    case 0xF0: return byte >= 0x90;
    case 0xF4: return byte <= 0x8F;
    default: return true;
    }
}

int32_t SoleCodePoint(std::string_view text)
{
    if (text.empty()) return -1;
    const auto lead = uint8_t(text[0]);
    if (lead < 0x80) return text.size() == 1 ? lead : -1;
    const int length = Utf8Length(lead);
    if (length == 0 || text.size() != size_t(length)) return -1;
    int32_t codePoint = lead & (0x7F >> length);
    for (size_t i = 1; i < text.size(); ++i) {
        const auto next = uint8_t(text[i]);
        if (!Utf8ContinuationFits(lead, i, next)) return -1;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    return codePoint;
}
