#include "toolkit/editor/field_editor_facilities.h"

#include "toolkit/screen/yes_no_box.h"

constexpr uint8_t HelpTopicDeleteRecord = 5;

bool AskSaveChanges(uint8_t mode) { return AskYesNo("Save changes?", mode); }

bool AskDeleteRecord() { return AskYesNo("Delete Record: Are you Sure?", HelpTopicDeleteRecord); }

// Without the comment pages, the printouts and the clipboard these keys
// leave the edit as it was.
void OpenCommentPages(int8_t) {}

void PrintFromField(uint8_t, int8_t) {}

void PasteFromField() {}
