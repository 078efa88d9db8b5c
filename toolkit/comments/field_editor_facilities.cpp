#include "toolkit/editor/field_editor_facilities.h"

#include "toolkit/comments/clipboard_paste.h"
#include "toolkit/comments/comment_pages.h"
#include "toolkit/comments/printing.h"
#include "toolkit/comments/record_data.h"
#include "toolkit/editor/field_editor.h"
#include "toolkit/screen/yes_no_box.h"

constexpr uint8_t HelpTopicDeleteRecord = 5;

bool AskSaveChanges(uint8_t mode) { return AskYesNo("Save changes?", mode); }

bool AskDeleteRecord() { return AskYesNo("Delete Record: Are you Sure?", HelpTopicDeleteRecord); }

// The pages get a copy of the title. Where the application has given no
// comment block there are no pages to show, and PgDn leaves the edit as it was.
bool OpenCommentPages(int8_t recordNumber)
{
    if (CommentBuffer == nullptr) return false;
    EditComments(recordNumber, RecordTitle(recordNumber));
    return true;
}

void PrintFromField(uint8_t mode, int8_t recordNumber)
{
    if (mode == CommentLineMode)
        PrintComments(recordNumber);
    else
        PrintScreen();
}

bool PasteFromField() { return PasteClipboard(ChangesMade); }
