#include <algorithm>
#include <string_view>

#include "console/host/terminal/frame_writer_internal.h"
#include "console/host/glyphs.h"

static constexpr int AnsiOfPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

static bool ShowsInk(uint8_t code) { return code != 0x00 && code != 0x20 && code != 0xFF; }

// Folds together cells that look the same, so that turning one into the other
// costs nothing: a blank loses its foreground, a monochrome attribute becomes
// one representative of its look, an ASCII terminal gets the stand-in.
static ShownCell ShownCellOf(const FrameSettings& settings, uint8_t code, uint8_t attr)
{
    uint8_t blink = attr & AttributeBlink;
    if (settings.Monochrome) {
        int foreground = attr & 7;
        int background = (attr >> AttributeBackgroundShift) & 7;
        if (foreground == 0 && background == 0) return {BlankCode, uint8_t(0x07 | blink)};
        uint8_t look = 0x07;
        if (background == 7 && foreground == 0) look = 0x70;
        else if (foreground == 1 && background == 0) look = 0x01;
        attr = uint8_t(look | (attr & AttributeIntense) | blink);
        if (!ShowsInk(code)) return {BlankCode, uint8_t(attr & ~AttributeIntense)};
    } else if (!ShowsInk(code)) {
        return {BlankCode, uint8_t(attr & (AttributeBlink | AttributeBackgroundMask))};
    }
    if (!settings.Utf8) code = uint8_t(GlyphAscii(code));
    return {code, attr};
}

// The pen bits a cell that looks like attr needs, its foreground included.
static int PenOf(const FrameSettings& settings, uint8_t attr)
{
    int pen = 0;
    if (attr & AttributeBlink) pen |= PenBlink;
    if (settings.Monochrome) {
        pen |= PenDefaults;
        if ((attr & 0x77) == 0x70) pen |= PenReverse;
        if ((attr & 0x77) == 0x01) pen |= PenUnderline;
        if (attr & AttributeIntense) pen |= PenBold;
        return pen;
    }
    int foreground = AnsiOfPcColour[attr & 7];
    if (attr & AttributeIntense) {
        if (settings.ColourCount >= 16) foreground += 8;
        else pen |= PenBold;
    }
    return pen | foreground | AnsiOfPcColour[(attr >> AttributeBackgroundShift) & 7] << PenBackgroundShift;
}

void WorkOutLooks(const FrameSettings& settings, FrameLooks& looks)
{
    // Any code with ink shows the attribute alike.
    constexpr uint8_t SomeInk = 'a';
    for (int byte = 0; byte < 256; ++byte) {
        const auto value = uint8_t(byte);
        looks.InkCode[byte] = ShowsInk(value) ? ShownCellOf(settings, value, 0x07).Code : 0;
        const ShownCell ink = ShownCellOf(settings, SomeInk, value);
        looks.InkShows[byte] = ink.Code != BlankCode;
        looks.InkAttr[byte] = ink.Attr;
        looks.BlankAttr[byte] = ShownCellOf(settings, BlankCode, value).Attr;
        looks.Pen[byte] = uint16_t(PenOf(settings, value));
        // Every glyph of the code page lies in Unicode's first plane: at most
        // three bytes.
        const char ascii = char(value);
        const std::string_view glyph = settings.Utf8 ? GlyphUtf8(value) : std::string_view(&ascii, 1);
        const size_t length = std::min(glyph.size(), sizeof looks.Glyph[byte]);
        std::copy_n(glyph.begin(), length, looks.Glyph[byte]);
        looks.GlyphLength[byte] = uint8_t(length);
    }
}

// One SGR parameter of each kind that differs between two pens.
struct SgrFlag {
    int Bit;
    int On;
    int Off;
};
static constexpr SgrFlag SgrFlags[] = {
    {PenBold, 1, 22}, {PenBlink, 5, 25}, {PenUnderline, 4, 24}, {PenReverse, 7, 27}};

static int ForegroundParam(int foreground)
{
    return foreground == PenDefaultForeground ? 39 : foreground < 8 ? 30 + foreground : 90 + foreground - 8;
}

static int BackgroundParam(int background) { return background == PenDefaultBackground ? 49 : 40 + background; }

// Calls visit with each parameter that turns pen from into pen to, a reset
// first when from is unknown.
template <typename Visit>
static void VisitSgrParams(int from, int to, Visit visit)
{
    if (from == PenUnknown) {
        visit(0);
        from = PenDefaults;
    }
    if ((to & PenForegroundMask) != (from & PenForegroundMask)) visit(ForegroundParam(to & PenForegroundMask));
    if ((to & PenBackgroundMask) != (from & PenBackgroundMask))
        visit(BackgroundParam((to & PenBackgroundMask) >> PenBackgroundShift));
    for (const SgrFlag& flag : SgrFlags) {
        if ((to & flag.Bit) != (from & flag.Bit)) visit((to & flag.Bit) ? flag.On : flag.Off);
    }
}

void AppendPenChange(std::string& out, int current, const PenChoice& choice)
{
    if (choice.Cost == 0) return;
    // At most seven parameters of at most two digits each.
    char bytes[2 + 7 * 3 + 1] = {'\x1b', '['};
    size_t length = 2;
    VisitSgrParams(choice.Reset ? PenUnknown : current, choice.Pen, [&bytes, &length](int param) {
        if (length > 2) bytes[length++] = ';';
        if (param >= 10) bytes[length++] = char('0' + param / 10);
        bytes[length++] = char('0' + param % 10);
    });
    bytes[length++] = 'm';
    out.append(bytes, length);
}
