#include "toolkit/comments/clipboard_paste.h"

#include <algorithm>
#include <string_view>

#include "toolkit/comments/record_data.h"
#include "toolkit/screen/message_box.h"
#include "toolkit/screen/screen_access.h"

constexpr std::string_view MessageNoClipboard = "No clipboard currently";
constexpr std::string_view MessagePasted = "Clipboard Pasted";

// A record without a comment block has nowhere to paste to: nothing happens.
bool PasteClipboard(bool& changed)
{
    if (ClipboardCount == 0) {
        SetCursorVisible(false);
        ShowMessage(MessageNoClipboard);
        SetCursorVisible(true);
        return false;
    }
    if (CommentBuffer == nullptr) return false;
    changed = true;
    const int lineCount = std::min<int>(ClipboardCount, ClipboardLineCount);
    for (int slot = 1; slot <= lineCount; ++slot)
        AssignText(CommentSlot(*CommentBuffer, slot), TextOf(ClipboardLine(slot)));
    for (int slot = lineCount + 1; slot <= CommentSlotCount; ++slot) CommentSlot(*CommentBuffer, slot).Length = 0;
    ShowMessage(MessagePasted);
    return true;
}
