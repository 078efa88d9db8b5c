#include "toolkit/comments/printing.h"

#include <algorithm>
#include <string_view>

#include "console/printer_channel.h"
#include "toolkit/comments/record_data.h"
#include "toolkit/screen/message_box.h"
#include "toolkit/screen/screen_access.h"
#include "toolkit/screen/toolkit_globals.h"

// The two messages differ in one letter, and each step uses its own.
constexpr std::string_view MessageNotReadyHeading = "Printer not Ready";
constexpr std::string_view MessageNotReadyClosing = "Printer not ready";
constexpr std::string_view MessageNothingToPrint = "Nothing to print";
constexpr std::string_view PrintScreenHeading = "Quarro!";
constexpr std::string_view CommentsHeading = "Comments:";
constexpr std::string_view FormFeed = "\f";
constexpr size_t PrintedTitleLength = 50;
constexpr int PrintedFirstRow = 4;

// False when the write failed, after the failure has been shown.
static bool TestedWrite(std::string_view text, bool endLine, std::string_view failureMessage)
{
    LastIoStatus = WritePrinterOutput(text, endLine);
    if (LastIoStatus == 0) return true;
    ShowMessage(failureMessage);
    return false;
}

// Anything but the blank counts, tabs and control characters included.
static bool Printable(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return c != ' '; });
}

static bool PrintCommentsHeading(int8_t recordNumber)
{
    return TestedWrite(TextOf(RecordName(recordNumber)), true, MessageNotReadyHeading) &&
           TestedWrite(TextOf(RecordTitle(recordNumber)).substr(0, PrintedTitleLength), true,
                       MessageNotReadyHeading) &&
           TestedWrite(CommentsHeading, true, MessageNotReadyHeading) &&
           TestedWrite("", true, MessageNotReadyHeading);
}

// A record without a comment block has nothing to print.
void PrintComments(int8_t recordNumber)
{
    bool headingPending = true;
    bool anyPrinted = false;
    for (int slot = 1; CommentBuffer != nullptr && slot <= CommentSlotCount; ++slot) {
        const std::string_view text = TextOf(CommentSlot(*CommentBuffer, slot));
        if (!Printable(text)) continue;
        anyPrinted = true;
        if (headingPending) {
            if (!PrintCommentsHeading(recordNumber)) return;
            headingPending = false;
        }
        if (!TestedWrite(text, true, MessageNotReadyHeading)) return;
    }
    if (anyPrinted)
        TestedWrite(FormFeed, false, MessageNotReadyClosing);
    else
        ShowMessage(MessageNothingToPrint);
}

void PrintScreen()
{
    for (int line = 1; line <= 4; ++line) {
        if (!TestedWrite("", true, MessageNotReadyHeading)) return;
    }
    if (!TestedWrite(PrintScreenHeading, true, MessageNotReadyHeading)) return;
    if (!TestedWrite("", true, MessageNotReadyHeading)) return;
    for (int row = PrintedFirstRow; row <= ScreenRows; ++row) {
        for (int column = 1; column <= ScreenColumns; ++column) {
            const char character = char(ScreenChar(column, row));
            if (!TestedWrite(std::string_view(&character, 1), column == ScreenColumns, MessageNotReadyClosing))
                return;
        }
    }
    if (!TestedWrite("", true, MessageNotReadyClosing)) return;
    TestedWrite(FormFeed, false, MessageNotReadyClosing);
}
