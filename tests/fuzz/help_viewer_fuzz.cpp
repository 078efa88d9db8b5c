// The help viewer over help files of random contents and sizes. An input is
// a topic byte, a flags byte, a file length (two bytes, little end first), a
// byte for the caller's window and the help colour, the caller's attribute,
// and then the bytes the file is made of, repeated until it has its length.
//
// Flags: 1 PrintingToFile, 2 monochrome, 4 no help file, 8 the topic taken
// modulo 6 (so that most inputs find a page), 16 the page closed with an
// extended key.
//
// Checked while the page waits: every cell in the help colours; the page's
// prompt or the error page, as the file and topic decide; LastIoStatus 0 only
// for a page; the screen copy on the heap; the cursor hidden; and for pages of
// plain lines no longer than 79 the lines themselves. Checked after: every
// cell, the attribute, the cursor and the window as before, the heap given
// back, no key left, and LastIoStatus the outcome of the close.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "console/heap.h"
#include "console/host/headless/headless_host.h"
#include "tests/support/program_fixture.h"
#include "toolkit/screen/help_viewer.h"
#include "toolkit/screen/screen_access.h"
#include "toolkit/screen/toolkit_globals.h"

constexpr size_t FuzzHeaderBytes = 6;
constexpr size_t FuzzMaxRecords = 4;
constexpr uint8_t FuzzPrintingToFile = 1;
constexpr uint8_t FuzzMonochrome = 2;
constexpr uint8_t FuzzNoFile = 4;
constexpr uint8_t FuzzSmallTopic = 8;
constexpr uint8_t FuzzExtendedKey = 16;

struct FuzzCase {
    uint8_t Topic = 0;
    uint8_t Flags = 0;
    size_t FileLength = 0;
    uint8_t Layout = 0;
    uint8_t Attribute = 0;
    std::string_view Source;
};

struct FuzzSaved {
    uint8_t Cells[ScreenBytes];
    uint8_t Attribute;
    uint8_t CursorX;
    uint8_t CursorY;
    WindowCorners Window;
};

static std::string FuzzDirectory;

static void RemoveFuzzDirectory()
{
    unlink((FuzzDirectory + "/" + std::string(HelpFileName)).c_str());
    rmdir(FuzzDirectory.c_str());
}

// The viewer reads its file from the current directory: one private one for
// the whole run.
static void EnterFuzzDirectory()
{
    if (!FuzzDirectory.empty()) return;
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/crawly-help-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) {
        std::perror("help viewer fuzz: temporary directory");
        std::abort();
    }
    FuzzDirectory = pattern;
    std::atexit(RemoveFuzzDirectory);
}

[[noreturn]] static void Fail(const char* what, const FuzzCase& c)
{
    std::fprintf(stderr, "help viewer: %s\ntopic %u flags %u file length %zu layout %u attribute %u\n", what,
                 unsigned(c.Topic), unsigned(c.Flags), c.FileLength, unsigned(c.Layout), unsigned(c.Attribute));
    std::abort();
}

static void Check(bool holds, const char* what, const FuzzCase& c)
{
    if (!holds) Fail(what, c);
}

static FuzzCase ParseCase(const uint8_t* data, size_t size)
{
    FuzzCase c;
    if (size < FuzzHeaderBytes) return c;
    c.Flags = data[1];
    c.Topic = (c.Flags & FuzzSmallTopic) ? uint8_t(data[0] % 6) : data[0];
    c.FileLength = (size_t(data[2]) | size_t(data[3]) << 8) % (FuzzMaxRecords * HelpPageBytes + 1);
    c.Layout = data[4];
    c.Attribute = data[5];
    c.Source = std::string_view(reinterpret_cast<const char*>(data + FuzzHeaderBytes), size - FuzzHeaderBytes);
    return c;
}

static std::string FileBytes(const FuzzCase& c)
{
    std::string bytes(c.FileLength, '\0');
    if (!c.Source.empty()) {
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = c.Source[i % c.Source.size()];
    }
    return bytes;
}

static void WriteHelpFile(const FuzzCase& c, const std::string& bytes)
{
    const std::string name(HelpFileName);
    unlink(name.c_str());
    if (c.Flags & FuzzNoFile) return;
    const int descriptor = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Check(descriptor >= 0, "cannot write the help file", c);
    Check(write(descriptor, bytes.data(), bytes.size()) == ssize_t(bytes.size()), "short write of the help file", c);
    close(descriptor);
}

static FuzzSaved SaveState()
{
    FuzzSaved saved;
    std::memcpy(saved.Cells, ScreenCells, ScreenBytes);
    saved.Attribute = CurrentAttribute;
    saved.CursorX = Console.CursorX;
    saved.CursorY = Console.CursorY;
    saved.Window = CurrentWindow();
    return saved;
}

static bool SameState(const FuzzSaved& a, const FuzzSaved& b)
{
    return std::memcmp(a.Cells, b.Cells, ScreenBytes) == 0 && a.Attribute == b.Attribute &&
           a.CursorX == b.CursorX && a.CursorY == b.CursorY && a.Window.Left == b.Window.Left &&
           a.Window.Top == b.Window.Top && a.Window.Right == b.Window.Right && a.Window.Bottom == b.Window.Bottom;
}

// Lines without the bytes the console acts on and within the 79 characters
// of a line show as themselves on rows 4 to 23.
static bool PlainPage(const HelpPage& page)
{
    for (int line = 1; line <= HelpPageLines; ++line) {
        const std::string_view text = HelpLineText(page, line);
        if (text.size() > 79) return false;
        for (char character : text) {
            const uint8_t byte = uint8_t(character);
            if (byte == 7 || byte == 8 || byte == 10 || byte == 13) return false;
        }
    }
    return true;
}

static void CheckPlainPage(const HelpPage& page, uint8_t shownTopic, const FuzzCase& c)
{
    const std::string_view header = "Quarro! Help System:    ";
    for (size_t i = 0; i < header.size(); ++i)
        Check(ScreenChar(30 + int(i), 2) == uint8_t(header[i]), "the header", c);
    const std::string_view title =
        shownTopic >= 1 && shownTopic <= HelpTitledTopics ? HelpTopicTitles[shownTopic - 1] : std::string_view();
    for (int column = 54; column <= 80; ++column) {
        const size_t at = size_t(column - 54);
        Check(ScreenChar(column, 2) == (at < title.size() ? uint8_t(title[at]) : ' '), "the title", c);
    }
    for (int line = 1; line <= HelpPageLines; ++line) {
        const std::string_view text = HelpLineText(page, line);
        for (int column = 1; column <= 80; ++column) {
            const size_t at = size_t(column - 1);
            const uint8_t expected = at < text.size() ? uint8_t(text[at]) : ' ';
            Check(ScreenChar(column, line + 3) == expected, "a line of the page", c);
        }
    }
}

static void CheckWhileWaiting(const FuzzCase& c, const std::string& bytes, size_t heapBefore)
{
    const bool monochrome = c.Flags & FuzzMonochrome;
    const uint8_t shownTopic = (c.Flags & FuzzPrintingToFile) && c.Topic == 7 ? 23 : c.Topic;
    const bool hasPage = !(c.Flags & FuzzNoFile) && shownTopic >= 1 &&
                         size_t(shownTopic) * HelpPageBytes <= c.FileLength;
    const uint8_t helpAttribute = uint8_t((HelpForeground & 15) | (monochrome ? 0 : 0x10));

    for (int offset = 1; offset < ScreenBytes; offset += 2)
        Check(ScreenCells[offset] == helpAttribute, "a cell outside the help colours", c);
    Check(!HeadlessHost.CursorVisible, "the cursor shows on the help page", c);
    Check(HeapFree() == heapBefore - ScreenBytes, "the screen copy is not on the heap", c);
    Check(CurrentWindow().Left == 1 && CurrentWindow().Bottom == 25, "the page's window", c);

    if (!hasPage) {
        Check(LastIoStatus != 0, "no page yet LastIoStatus 0", c);
        const std::string_view first = "Cannot access help file";
        const std::string_view second = "Press any key to continue...";
        for (size_t i = 0; i < first.size(); ++i) Check(ScreenChar(1 + int(i), 1) == uint8_t(first[i]), "row 1", c);
        for (size_t i = 0; i < second.size(); ++i) Check(ScreenChar(1 + int(i), 2) == uint8_t(second[i]), "row 2", c);
        return;
    }
    Check(LastIoStatus == 0, "a page yet LastIoStatus not 0", c);
    Check(Console.CursorX == 1 && Console.CursorY == 1, "the cursor is not at the top-left", c);
    const std::string_view prompt = "Press any key to continue...";
    for (size_t i = 0; i < prompt.size(); ++i)
        Check(ScreenChar(20 + int(i), 25) == uint8_t(prompt[i]), "the prompt on row 25", c);

    HelpPage page;
    std::memcpy(page.Bytes, bytes.data() + (size_t(shownTopic) - 1) * HelpPageBytes, HelpPageBytes);
    if (PlainPage(page)) CheckPlainPage(page, shownTopic, c);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const FuzzCase c = ParseCase(data, size);
    if (size < FuzzHeaderBytes) return 0;
    EnterFuzzDirectory();
    const std::string bytes = FileBytes(c);
    WriteHelpFile(c, bytes);

    ResetProgramState();
    HeadlessHost.Monochrome = c.Flags & FuzzMonochrome;
    PrintingToFile = c.Flags & FuzzPrintingToFile;
    HelpForeground = uint8_t(c.Layout >> 4);
    FillScreenPattern();
    SetWindow(1 + c.Layout % 8, 1 + c.Layout % 5, 80 - c.Layout % 7, 25 - c.Layout % 3);
    MoveCursor(1 + c.Layout % 4, 1 + c.Layout % 3);
    CurrentAttribute = c.Attribute;
    SetCursorVisible(c.Layout & 1);
    const size_t heapBefore = HeapFree();
    const FuzzSaved before = SaveState();

    int waits = 0;
    HeadlessHost.WaitHook = [&](HeadlessWait kind, unsigned) {
        if (kind != HeadlessWait::KeyRead) return;
        ++waits;
        CheckWhileWaiting(c, bytes, heapBefore);
        if (c.Flags & FuzzExtendedKey) {
            TypeExtendedKey(c.Topic);
        } else {
            TypeKey('q');
        }
    };
    const int outcome = RunHeadless([&] { ShowHelp(c.Topic); });
    HeadlessHost.WaitHook = nullptr;

    Check(outcome == HeadlessReturned, "the viewer did not return", c);
    Check(waits == 1, "the viewer did not wait for exactly one key", c);
    Check(SameState(before, SaveState()), "the screen, attribute, cursor or window differ afterwards", c);
    Check(!HeadlessHost.CursorVisible, "the cursor shows afterwards", c);
    Check(HeapFree() == heapBefore, "the screen copy was not given back", c);
    Check(HeadlessHost.Keys.empty(), "a key was left behind", c);
    Check(LastIoStatus == ((c.Flags & FuzzNoFile) ? IoFileNotOpen : 0), "LastIoStatus is not the close's outcome", c);
    return 0;
}
