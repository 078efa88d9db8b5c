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
