#include <string_view>

#include "console/host/terminal/frame_writer_internal.h"
#include "console/host/glyphs.h"

constexpr uint8_t AttrBlink = 0x80;
constexpr uint8_t AttrIntense = 0x08;

static constexpr int AnsiOfPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

static bool ShowsInk(uint8_t code) { return code != 0x00 && code != 0x20 && code != 0xFF; }

// Folds together cells that look the same, so that turning one into the other
// costs nothing: a blank loses its foreground, a monochrome attribute becomes
// one representative of its look, an ASCII terminal gets the stand-in.
ShownCell ShownCellOf(const FrameSettings& settings, uint8_t code, uint8_t attr)
{
    uint8_t blink = attr & AttrBlink;
    if (settings.Monochrome) {
        int foreground = attr & 7;
        int background = (attr >> 4) & 7;
        if (foreground == 0 && background == 0) return {BlankCode, uint8_t(0x07 | blink)};
        uint8_t look = 0x07;
        if (background == 7 && foreground == 0) look = 0x70;
        else if (foreground == 1 && background == 0) look = 0x01;
        attr = uint8_t(look | (attr & AttrIntense) | blink);
        if (!ShowsInk(code)) return {BlankCode, uint8_t(attr & ~AttrIntense)};
    } else if (!ShowsInk(code)) {
        return {BlankCode, uint8_t(attr & 0xF0)};
    }
    if (!settings.Utf8) code = uint8_t(GlyphAscii(code));
    return {code, attr};
}

PenNeed NeedOf(const FrameSettings& settings, ShownCell cell)
{
    PenNeed need;
    if (cell.Attr & AttrBlink) need.Value |= PenBlink;
    if (settings.Monochrome) {
        need.Value |= PenDefaults;
        if ((cell.Attr & 0x77) == 0x70) need.Value |= PenReverse;
        if ((cell.Attr & 0x77) == 0x01) need.Value |= PenUnderline;
        if (cell.Attr & AttrIntense) need.Value |= PenBold;
    } else {
        int foreground = AnsiOfPcColour[cell.Attr & 7];
        if (cell.Attr & AttrIntense) {
            if (settings.ColourCount >= 16) foreground += 8;
            else need.Value |= PenBold;
        }
        need.Value |= foreground | AnsiOfPcColour[(cell.Attr >> 4) & 7] << PenBackgroundShift;
    }
    if (cell.Code == BlankCode) need.Mask &= ~(PenForegroundMask | PenBold);
    return need;
}

bool PenMeets(int pen, PenNeed need)
{
    return pen != PenUnknown && (pen & need.Mask) == (need.Value & need.Mask);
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

// Bytes of the whole sequence, 0 when nothing changes. Every parameter but
// the reset and the flags' own numbers has two digits.
static int SgrCost(int from, int to)
{
    int cost = 0;
    if (from == PenUnknown) {
        cost = 2;
        from = PenDefaults;
    }
    if ((to & PenForegroundMask) != (from & PenForegroundMask)) cost += 3;
    if ((to & PenBackgroundMask) != (from & PenBackgroundMask)) cost += 3;
    for (const SgrFlag& flag : SgrFlags) {
        if ((to & flag.Bit) != (from & flag.Bit)) cost += (to & flag.Bit) ? 2 : 3;
    }
    return cost == 0 ? 0 : cost + 2;
}

// The pen that meets need most cheaply from current.
PenChoice ChoosePen(int current, PenNeed need)
{
    if (PenMeets(current, need)) return {current, 0, false};
    int wanted = need.Value & need.Mask;
    PenChoice reset{wanted | (PenDefaults & ~need.Mask), 0, true};
    reset.Cost = SgrCost(PenUnknown, reset.Pen);
    if (current != PenUnknown) {
        int kept = wanted | (current & ~need.Mask);
        int cost = SgrCost(current, kept);
        if (cost <= reset.Cost) return {kept, cost, false};
    }
    return reset;
}

void AppendPenChange(std::string& out, int current, const PenChoice& choice)
{
    if (choice.Cost == 0) return;
    out += "\x1b[";
    bool first = true;
    VisitSgrParams(choice.Reset ? PenUnknown : current, choice.Pen, [&out, &first](int param) {
        if (!first) out += ';';
        first = false;
        if (param >= 10) out += char('0' + param / 10);
        out += char('0' + param % 10);
    });
    out += 'm';
}

int GlyphLength(const FrameSettings& settings, uint8_t code)
{
    return settings.Utf8 ? int(GlyphUtf8(code).size()) : 1;
}

void AppendGlyph(const FrameSettings& settings, std::string& out, uint8_t code)
{
    if (settings.Utf8) out += GlyphUtf8(code);
    else out += char(code);
}
