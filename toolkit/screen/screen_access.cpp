#include "toolkit/screen/screen_access.h"

bool IsMonochrome() { return VideoMode() == VideoModeMonochrome; }

void SetCursorVisible(bool visible)
{
    if (!visible) {
        SetCursorShape(0x20, 0);
    } else if (IsMonochrome()) {
        SetCursorShape(12, 13);
    } else {
        SetCursorShape(6, 7);
    }
}

void PutScreenText(int column, int row, std::string_view text, uint8_t attribute)
{
    for (char character : text) {
        if (column > ScreenColumns) break;
        ScreenChar(column, row) = uint8_t(character);
        ScreenAttr(column, row) = attribute;
        ++column;
    }
}
