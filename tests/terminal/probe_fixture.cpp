#include "tests/terminal/probe_fixture.h"

#include <cstdlib>

#include "tests/terminal/cp437_expected.h"

PtyOptions ProbeOptions()
{
    PtyOptions options;
    options.Program = CRAWLY_CONSOLE_PROBE;
    return options;
}

bool ProbeTest::StartProbe(const PtyOptions& options)
{
    StartPty(Session, options);
    return WaitForProbeScreen();
}

bool ProbeTest::WaitForProbeScreen()
{
    return WaitUntil(Session, [&] {
        const TerminalCell title = FindText(*Session.Screen, "CONSOLE PROBE");
        if (title.Column == 0) return false;
        OriginColumn = title.Column - (ProbeLabelColumn - 1);
        OriginRow = title.Row - (ProbeTitleRow - 1);
        return OriginColumn >= 1 && OriginRow >= 1 && ProbeScreenComplete();
    });
}

bool ProbeTest::ProbeScreenComplete() const
{
    for (int code = 0; code < 256; ++code) {
        const char32_t glyph = Cell(ProbeGlyphLeft + code % 32, ProbeGlyphTop + code / 32).Glyph;
        const char32_t expected = Cp437Expected[code];
        const bool blankExpected = expected == U' ' || expected == U'\u00A0';
        if (glyph == expected || (blankExpected && glyph == U' ')) continue;
        // An ASCII terminal shows stand-ins; any printable one will do here,
        // but a cell left blank was never painted.
        if (glyph <= 0x20 || glyph > 0x7e) return false;
    }
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    for (int foreground = 1; foreground < 16; ++foreground) {
        if (Cell(ProbeColourLeft + foreground, ProbeColourTop + 1).Glyph != char32_t(hexDigits[foreground]))
            return false;
    }
    return Text(ProbeKeyRow, 1, 3) == "KEY";
}

VtermCell ProbeTest::Cell(int column, int row) const
{
    return Session.Screen->CellAt(OriginColumn + column - 1, OriginRow + row - 1);
}

std::string ProbeTest::Text(int row, int first, int last) const
{
    return Session.Screen->RowText(OriginRow + row - 1, OriginColumn + first - 1,
                                   OriginColumn + last - 1);
}

bool ProbeTest::CursorAt(int column, int row) const
{
    return Session.Screen->CursorColumn() == OriginColumn + column - 1 &&
           Session.Screen->CursorRow() == OriginRow + row - 1;
}

static std::string Trimmed(std::string text)
{
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The number after "COUNT " on the key row, or 0.
static int ShownCount(const std::string& countText)
{
    if (countText.rfind("COUNT ", 0) != 0) return 0;
    return std::atoi(countText.c_str() + 6);
}

std::string ProbeTest::WaitForKeyCount(int count)
{
    // At least count: a key that arrived as several loose bytes must not
    // leave every later wait running into its timeout.
    const bool shown = WaitUntil(Session, [&] {
        return ShownCount(Trimmed(Text(ProbeKeyRow, ProbeCountColumn, 79))) >= count;
    });
    if (!shown) return "";
    KeysShown = ShownCount(Trimmed(Text(ProbeKeyRow, ProbeCountColumn, 79)));
    const std::string keyText = Trimmed(Text(ProbeKeyRow, 1, ProbeCountColumn - 1));
    if (KeysShown != count) return keyText + " (after " + std::to_string(KeysShown - count) + " more keys)";
    return keyText;
}

std::string ProbeTest::SendKey(std::string_view bytes)
{
    SendBytes(Session, bytes);
    return WaitForKeyCount(KeysShown + 1);
}
