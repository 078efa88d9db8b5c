#include "tests/support/vterm_screen.h"

#include <vterm.h>

namespace {

int ColourNumber(const VTermColor& colour, bool isForeground)
{
    if (isForeground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
    return 1000 + (colour.rgb.red << 16 | colour.rgb.green << 8 | colour.rgb.blue);
}

}  // namespace

std::string Utf8Of(char32_t codePoint)
{
    std::string text;
    if (codePoint < 0x80) {
        text += char(codePoint);
    } else if (codePoint < 0x800) {
        text += char(0xC0 | (codePoint >> 6));
        text += char(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        text += char(0xE0 | (codePoint >> 12));
        text += char(0x80 | ((codePoint >> 6) & 0x3F));
        text += char(0x80 | (codePoint & 0x3F));
    } else {
        text += char(0xF0 | (codePoint >> 18));
        text += char(0x80 | ((codePoint >> 12) & 0x3F));
        text += char(0x80 | ((codePoint >> 6) & 0x3F));
        text += char(0x80 | (codePoint & 0x3F));
    }
    return text;
}

VtermScreen::VtermScreen(int columnCount, int rowCount) : columns(columnCount), rows(rowCount)
{
    term = vterm_new(rows, columns);
    vterm_set_utf8(term, 1);
    screen = vterm_obtain_screen(term);
    static VTermScreenCallbacks callbacks{};
    callbacks.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
        return OnTermProp(int(prop), value, user);
    };
    callbacks.bell = [](void* user) { return OnBell(user); };
    vterm_screen_set_callbacks(screen, &callbacks, this);
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_reset(screen, 1);
}

VtermScreen::~VtermScreen() { vterm_free(term); }

int VtermScreen::OnTermProp(int prop, void* value, void* user)
{
    auto* self = static_cast<VtermScreen*>(user);
    auto* termValue = static_cast<VTermValue*>(value);
    switch (VTermProp(prop)) {
    case VTERM_PROP_CURSORVISIBLE: self->cursorVisible = termValue->boolean; break;
    case VTERM_PROP_CURSORBLINK: self->cursorBlink = termValue->boolean; break;
    case VTERM_PROP_CURSORSHAPE: self->cursorShape = termValue->number; break;
    case VTERM_PROP_ALTSCREEN: self->altScreen = termValue->boolean; break;
    default: break;
    }
    return 1;
}

int VtermScreen::OnBell(void* user)
{
    static_cast<VtermScreen*>(user)->bells++;
    return 1;
}

void VtermScreen::Feed(std::string_view bytes)
{
    vterm_input_write(term, bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen);
}

VtermCell VtermScreen::CellAt(int column, int row) const
{
    VTermScreenCell raw{};
    VTermPos position{row - 1, column - 1};
    vterm_screen_get_cell(screen, position, &raw);
    VtermCell cell;
    cell.Glyph = raw.chars[0] == 0 ? U' ' : char32_t(raw.chars[0]);
    cell.Foreground = ColourNumber(raw.fg, true);
    cell.Background = ColourNumber(raw.bg, false);
    cell.Bold = raw.attrs.bold;
    cell.Blink = raw.attrs.blink;
    cell.Reverse = raw.attrs.reverse;
    cell.Underline = raw.attrs.underline != 0;
    return cell;
}

std::string VtermScreen::RowText(int row, int first, int last) const
{
    if (last < 0) last = columns;
    std::string text;
    for (int column = first; column <= last; ++column) text += Utf8Of(CellAt(column, row).Glyph);
    return text;
}

int VtermScreen::CursorColumn() const
{
    VTermPos position;
    vterm_state_get_cursorpos(vterm_obtain_state(term), &position);
    return position.col + 1;
}

int VtermScreen::CursorRow() const
{
    VTermPos position;
    vterm_state_get_cursorpos(vterm_obtain_state(term), &position);
    return position.row + 1;
}

void VtermScreen::Resize(int newColumns, int newRows)
{
    columns = newColumns;
    rows = newRows;
    vterm_set_size(term, rows, columns);
}
