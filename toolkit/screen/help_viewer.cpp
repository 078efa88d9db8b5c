#include "toolkit/screen/help_viewer.h"

#include <cstring>

#include "toolkit/screen/frames.h"
#include "toolkit/screen/screen_access.h"
#include "toolkit/screen/toolkit_globals.h"

constexpr uint8_t HelpTopicPrinting = 7;
constexpr uint8_t HelpTopicFileOutput = 23;

std::string_view HelpLineText(const HelpPage& page, int line)
{
    const int start = (line - 1) * HelpLineStride;
    return {reinterpret_cast<const char*>(&page.Bytes[start + 1]), page.Bytes[start]};
}

static void WaitForAnyKey()
{
    if (ReadKeyByte() == 0) ReadKeyByte();
}

// All three steps leave their outcome in LastIoStatus; the first failure
// stops the rest.
static bool ReadHelpPage(RecordFile& file, uint8_t topic, HelpPage& page)
{
    LastIoStatus = OpenRecordFile(file, HelpFileName, HelpPageBytes);
    if (LastIoStatus != 0) return false;
    LastIoStatus = SeekRecord(file, int64_t(topic) - 1);
    if (LastIoStatus != 0) return false;
    LastIoStatus = ReadRecord(file, page.Bytes);
    return LastIoStatus == 0;
}

static void WritePage(uint8_t topic, const HelpPage& page)
{
    MoveCursor(30, 2);
    WriteText("Quarro! Help System:    ");
    if (topic >= 1 && topic <= HelpTitledTopics) WriteTextLine(HelpTopicTitles[topic - 1]);
    MoveCursor(1, 4);
    for (int line = 1; line <= HelpPageLines; ++line) WriteTextLine(HelpLineText(page, line));
    MoveCursor(20, 25);
    WriteText("Press any key to continue...");
    MoveCursor(1, 1);
}

void ShowHelp(uint8_t topic)
{
    if (PrintingToFile && topic == HelpTopicPrinting) topic = HelpTopicFileOutput;

    HelpScreenSave save;
    save.Mark = MarkHeap();
    save.Cells = static_cast<uint8_t*>(GetMemory(ScreenBytes));
    std::memcpy(save.Cells, ScreenCells, ScreenBytes);
    save.Column = CursorColumn();
    save.Row = CursorRow();
    SetCursorVisible(false);
    save.Window = CurrentWindow();
    save.Attribute = CurrentAttribute;

    SetForeground(HelpForeground);
    SetBackground(IsMonochrome() ? 0 : 1);
    SetWholeScreenWindow();
    ClearWindow();

    HelpPage page;
    if (ReadHelpPage(save.File, topic, page)) {
        WritePage(topic, page);
    } else {
        // The cursor is still on the top-left cell of the cleared screen.
        WriteTextLine("Cannot access help file");
        WriteTextLine("Press any key to continue...");
    }
    WaitForAnyKey();
    RestoreHelpScreen(save);
}

void RestoreHelpScreen(HelpScreenSave& save)
{
    std::memcpy(ScreenCells, save.Cells, ScreenBytes);
    RestoreWindow(save.Window);
    CurrentAttribute = save.Attribute;
    MoveCursor(save.Column, save.Row);
    ReleaseHeap(save.Mark);
    save.Cells = nullptr;
    LastIoStatus = CloseRecordFile(save.File);
}
