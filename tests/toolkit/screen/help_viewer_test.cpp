#include <sys/stat.h>

#include "console/heap.h"
#include "tests/support/case_names.h"
#include "tests/toolkit/screen/dialog_fixture.h"
#include "toolkit/screen/toolkit_globals.h"

namespace {

using namespace std::string_literals;

// The whole help screen as it should look: blanks in the help colours and
// the given texts.
struct ExpectedScreen {
    std::array<uint8_t, ScreenBytes> Cells{};

    explicit ExpectedScreen(uint8_t attribute)
    {
        for (int offset = 0; offset < ScreenBytes; offset += 2) {
            Cells[size_t(offset)] = ' ';
            Cells[size_t(offset + 1)] = attribute;
        }
    }

    void Put(int column, int row, std::string_view text)
    {
        for (char character : text) Cells[size_t(CellOffset(column++, row))] = uint8_t(character);
    }
};

std::string ScreenDifference(const ExpectedScreen& expected)
{
    ScreenState wanted = CaptureScreenState();
    wanted.Cells = expected.Cells;
    return ScreenStateDifference(wanted, CaptureScreenState());
}

// Runs check while the viewer waits for its key, then types key.
void AtKeyRead(std::function<void()> check, std::string key = "q")
{
    HeadlessHost.WaitHook = [check = std::move(check), key = std::move(key)](HeadlessWait kind, unsigned) {
        if (kind != HeadlessWait::KeyRead) return;
        check();
        TypeKeys(key);
    };
}

const std::vector<std::string> SamplePageLines = {
    "Line one of the page",
    "",
    "  indented, with trailing blanks  ",
    std::string(79, '='),
    "the last shown line is 20",
};

HelpPage SamplePage()
{
    std::vector<std::string> lines(20);
    lines[0] = SamplePageLines[0];
    lines[1] = SamplePageLines[1];
    lines[2] = SamplePageLines[2];
    lines[9] = SamplePageLines[3];
    lines[19] = SamplePageLines[4];
    HelpPage page = MakeHelpPage(lines);
    // Bytes after a line's length are not shown, nor the last 400.
    page.Bytes[1 + 20] = '#';
    page.Bytes[1650] = '#';
    return page;
}

struct ColourCase {
    bool Monochrome;
    uint8_t HelpColour;
    uint8_t Attribute;
};

class HelpPageDrawing : public DialogTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(HelpPageDrawing, ShowsThePageFullScreenAndPutsEverythingBack)
{
    const ColourCase& c = GetParam();
    HeadlessHost.Monochrome = c.Monochrome;
    HelpForeground = c.HelpColour;
    WriteHelpFile({NumberedHelpPage(1), SamplePage(), NumberedHelpPage(3)});
    FillScreenPattern();
    SetWindow(5, 3, 70, 20);
    MoveCursor(4, 6);
    CurrentAttribute = 0x5A;
    GetMemory(100);
    const size_t heapBefore = HeapFree();
    const ScreenState before = CaptureScreenState();

    ExpectedScreen expected(c.Attribute);
    expected.Put(30, 2, "Quarro! Help System:    Menu Menu");
    expected.Put(1, 4, SamplePageLines[0]);
    expected.Put(1, 6, SamplePageLines[2]);
    expected.Put(1, 13, SamplePageLines[3]);
    expected.Put(1, 23, SamplePageLines[4]);
    expected.Put(20, 25, "Press any key to continue...");
    bool waited = false;
    AtKeyRead([&] {
        waited = true;
        EXPECT_EQ(ScreenDifference(expected), "");
        EXPECT_EQ(Console.CursorX, 1);
        EXPECT_EQ(Console.CursorY, 1);
        EXPECT_FALSE(HeadlessHost.CursorVisible);
        EXPECT_EQ(HeapFree(), heapBefore - ScreenBytes) << "the screen copy is on the heap";
        EXPECT_EQ(LastIoStatus, 0);
    });

    ShowHelp(2);

    EXPECT_TRUE(waited);
    EXPECT_EQ(ScreenStateDifference(before, CaptureScreenState()), "");
    EXPECT_EQ(CursorColumn(), 4) << "relative to the caller's window";
    EXPECT_FALSE(HeadlessHost.CursorVisible) << "the caller shows it again";
    EXPECT_EQ(HeapFree(), heapBefore);
    EXPECT_EQ(LastIoStatus, 0);
}

INSTANTIATE_TEST_SUITE_P(Colours, HelpPageDrawing,
                         ::testing::Values(ColourCase{false, 0, 0x10},   // black on blue at the start
                                           ColourCase{true, 0, 0x00},    // black on black
                                           ColourCase{false, 14, 0x1E},
                                           ColourCase{true, 15, 0x0F}),
                         [](const auto& info) {
                             return CaseName({{"HelpColour", info.param.HelpColour}}) +
                                    (info.param.Monochrome ? "Monochrome" : "Colour");
                         });

struct TopicCase {
    bool PrintingToFile;
    uint8_t Topic;
    int Record;          // the page shown
    std::string Title;   // from column 54 of row 2
};

class HelpTopicChoice : public DialogTest, public ::testing::WithParamInterface<TopicCase> {};

TEST_P(HelpTopicChoice, ShowsTheRecordAndTitleOfTheTopic)
{
    const TopicCase& c = GetParam();
    PrintingToFile = c.PrintingToFile;
    WriteNumberedHelpFile(30);
    bool waited = false;
    AtKeyRead([&] {
        waited = true;
        EXPECT_EQ(RowChars(2, 30, 53), "Quarro! Help System:    ");
        EXPECT_EQ(RowChars(2, 54, 80), c.Title + std::string(27 - c.Title.size(), ' '));
        EXPECT_EQ(RowChars(4, 1, 20), "Page of topic " + std::to_string(c.Record) +
                                          std::string(c.Record < 10 ? 5 : 4, ' '));
    });

    ShowHelp(c.Topic);

    EXPECT_TRUE(waited);
}

// The titles of topics 1 to 26, trailing blanks included.
const std::string ExpectedTitles[HelpTitledTopics] = {
    "Files Menu",         "Menu Menu",        "Record List",    "Single Field Search", "Data Entry",
    "Comment Screens",    "Printing Records", "Field Search Request", "Record Search", "Sort List by Field",
    "DEFINE FILE",        "Define Titles",    "Remove Base  ",  "Insert Field ",       "Delete Field ",
    "Define Searches",    "Set Colors",       "Longer Field",   "Shorter Field",       "Comment Search",
    "Display fields",     "Output File name", "File Output",    "Search Menu",         "Import     ",
    "Search info ",
};

// On the screen a title's trailing blanks look like the cleared row, so the
// table itself is compared too.
TEST(HelpTopicTitles, AreTheTwentySixTitlesToTheirLastBlank)
{
    for (int topic = 1; topic <= HelpTitledTopics; ++topic)
        EXPECT_EQ(std::string(HelpTopicTitles[topic - 1]), ExpectedTitles[topic - 1]) << "topic " << topic;
}

std::vector<TopicCase> TopicCases()
{
    std::vector<TopicCase> cases = {{true, 7, 23, "File Output"},
                                    {true, 8, 8, "Field Search Request"},
                                    {true, 23, 23, "File Output"},
                                    {false, 27, 27, ""},
                                    {false, 30, 30, ""}};
    for (int topic = 1; topic <= HelpTitledTopics; ++topic)
        cases.push_back({false, uint8_t(topic), topic, ExpectedTitles[topic - 1]});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Topics, HelpTopicChoice, ::testing::ValuesIn(TopicCases()),
                         [](const ::testing::TestParamInfo<TopicCase>& info) {
                             return std::string(info.param.PrintingToFile ? "ToFile" : "") + "Topic" +
                                    std::to_string(info.param.Topic);
                         });

TEST_F(DialogTest, APageOfEmptyLinesShowsOnlyTheHeaderTitleAndPrompt)
{
    WriteHelpFile({HelpPage{}});
    ExpectedScreen expected(0x10);
    expected.Put(30, 2, "Quarro! Help System:    Files Menu");
    expected.Put(20, 25, "Press any key to continue...");
    AtKeyRead([&] { EXPECT_EQ(ScreenDifference(expected), ""); });
    ShowHelp(1);
    EXPECT_EQ(LastIoStatus, 0);
}

TEST_F(DialogTest, ALengthAbove79ShowsThatManyBytesOfTheRecordWrappingAndScrolling)
{
    HelpPage page;
    for (int i = 0; i < HelpPageBytes; ++i) page.Bytes[i] = uint8_t('A' + i % 26);
    for (int line = 2; line <= 19; ++line) page.Bytes[(line - 1) * HelpLineStride] = 0;
    page.Bytes[0] = 200;
    page.Bytes[19 * HelpLineStride] = 255;  // from byte 1521 up to 1775, into the unused 400
    WriteHelpFile({page});
    const std::string_view record(reinterpret_cast<const char*>(page.Bytes), HelpPageBytes);

    // Line 1 takes rows 4 to 6, empty lines 2 to 19 rows 7 to 24, and line 20
    // starts on row 25; its wrapping and the line ends scroll the screen up
    // four rows, the header with them.
    ExpectedScreen expected(0x10);
    expected.Put(1, 1, record.substr(81, 80));
    expected.Put(1, 2, record.substr(161, 40));
    expected.Put(1, 21, record.substr(1521, 80));
    expected.Put(1, 22, record.substr(1601, 80));
    expected.Put(1, 23, record.substr(1681, 80));
    expected.Put(1, 24, record.substr(1761, 15));
    expected.Put(20, 25, "Press any key to continue...");
    bool waited = false;
    AtKeyRead([&] {
        waited = true;
        EXPECT_EQ(ScreenDifference(expected), "");
    });
    FillScreenPattern();
    const ScreenState before = CaptureScreenState();

    ShowHelp(1);

    EXPECT_TRUE(waited);
    EXPECT_EQ(ScreenStateDifference(before, CaptureScreenState()), "");
}

enum class HelpFileKind { Missing, Directory, NoPermission, Bytes };

struct FailureCase {
    const char* Name;
    HelpFileKind Kind;
    std::string FileBytes;
    uint8_t Topic;
    int16_t StatusAtFailure;
    int16_t FinalStatus;   // the close's outcome
};

class HelpFailure : public DialogTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(HelpFailure, ShowsTheErrorPageThenPutsEverythingBack)
{
    const FailureCase& c = GetParam();
    switch (c.Kind) {
    case HelpFileKind::Missing:
        break;
    case HelpFileKind::Directory:
        std::filesystem::create_directory(std::string(HelpFileName));
        break;
    case HelpFileKind::NoPermission:
        if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
        WriteHelpFile(c.FileBytes);
        ASSERT_EQ(chmod(std::string(HelpFileName).c_str(), 0), 0);
        break;
    case HelpFileKind::Bytes:
        WriteHelpFile(c.FileBytes);
        break;
    }
    HelpForeground = 11;
    FillScreenPattern();
    MoveCursor(33, 17);
    const ScreenState before = CaptureScreenState();
    ExpectedScreen expected(0x1B);
    expected.Put(1, 1, "Cannot access help file");
    expected.Put(1, 2, "Press any key to continue...");
    bool waited = false;
    AtKeyRead([&] {
        waited = true;
        EXPECT_EQ(ScreenDifference(expected), "");
        EXPECT_EQ(Console.CursorY, 3);
        EXPECT_EQ(LastIoStatus, c.StatusAtFailure);
    }, "\0\x48"s);

    ShowHelp(c.Topic);

    EXPECT_TRUE(waited);
    EXPECT_EQ(ScreenStateDifference(before, CaptureScreenState()), "");
    EXPECT_TRUE(HeadlessHost.Keys.empty());
    EXPECT_EQ(LastIoStatus, c.FinalStatus);
    EXPECT_EQ(HeapFree(), HeapDefaultSize);
}

const std::string ThreePages = HelpFileBytes({NumberedHelpPage(1), NumberedHelpPage(2), NumberedHelpPage(3)});

INSTANTIATE_TEST_SUITE_P(
    Failures, HelpFailure,
    ::testing::Values(
        FailureCase{"MissingFile", HelpFileKind::Missing, "", 1, IoFileNotFound, IoFileNotOpen},
        FailureCase{"Directory", HelpFileKind::Directory, "", 1, IoAccessDenied, IoFileNotOpen},
        FailureCase{"Unreadable", HelpFileKind::NoPermission, ThreePages, 1, IoAccessDenied, IoFileNotOpen},
        FailureCase{"EmptyFile", HelpFileKind::Bytes, "", 1, IoReadPastEnd, 0},
        FailureCase{"TruncatedRecord", HelpFileKind::Bytes, ThreePages.substr(0, 2 * HelpPageBytes - 1), 2,
                    IoReadPastEnd, 0},
        FailureCase{"TopicZero", HelpFileKind::Bytes, ThreePages, 0, IoSeekFailed, 0},
        FailureCase{"TopicPastTheEnd", HelpFileKind::Bytes, ThreePages, 4, IoReadPastEnd, 0},
        FailureCase{"Topic255", HelpFileKind::Bytes, ThreePages, 255, IoReadPastEnd, 0}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.Name; });

TEST_F(DialogTest, TheLastCompleteRecordOfATruncatedFileStillShows)
{
    WriteHelpFile(ThreePages.substr(0, 2 * HelpPageBytes + 700));
    bool waited = false;
    AtKeyRead([&] {
        waited = true;
        EXPECT_EQ(RowChars(4, 1, 15), "Page of topic 2");
    });
    ShowHelp(2);
    EXPECT_TRUE(waited);
    EXPECT_EQ(LastIoStatus, 0);
}

struct KeyCase {
    const char* Name;
    std::string TypedBefore;
    std::string KeysLeft;
};

class HelpKeys : public DialogTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(HelpKeys, OneKeyTypedBeforeClosesThePageAndAnExtendedKeyGoesWhole)
{
    WriteNumberedHelpFile(3);
    TypeKeys(GetParam().TypedBefore);
    HeadlessHost.WaitHook = [](HeadlessWait kind, unsigned) {
        if (kind != HeadlessWait::KeyRead) return;
        ADD_FAILURE() << "the typed key was not read";
        TypeKey('q');
    };
    ShowHelp(3);
    EXPECT_EQ(std::string(HeadlessHost.Keys.begin(), HeadlessHost.Keys.end()), GetParam().KeysLeft);
}

INSTANTIATE_TEST_SUITE_P(Keys, HelpKeys,
                         ::testing::Values(KeyCase{"PlainKey", "k", ""},
                                           KeyCase{"Escape", "\x1b", ""},
                                           KeyCase{"ExtendedKey", "\0\x3b"s, ""},
                                           KeyCase{"ExtendedKeyThenMore", "\0\x48z"s, "z"},
                                           KeyCase{"PlainKeyThenMore", "z0", "0"}),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.Name; });

int ExitRoutineRuns = 0;
void CountExitRoutine() { ++ExitRoutineRuns; }

TEST_F(DialogTest, NoMemoryForTheScreenCopyEndsTheProgramWith203ThroughTheExitRoutine)
{
    WriteNumberedHelpFile(1);
    FillScreenPattern();
    const ScreenState before = CaptureScreenState();
    ExitRoutineRuns = 0;
    ExitRoutine = CountExitRoutine;
    ResetHeap(ScreenBytes - 1);
    TypeKeys("q");

    EXPECT_EQ(RunHeadless([] { ShowHelp(1); }), RunErrorOutOfMemory);

    EXPECT_EQ(ExitRoutineRuns, 1);
    EXPECT_EQ(ScreenStateDifference(before, CaptureScreenState()), "") << "nothing was drawn yet";
}

TEST_F(DialogTest, AnArenaOfExactlyOneScreenCopyIsEnough)
{
    WriteNumberedHelpFile(1);
    ResetHeap(ScreenBytes);
    TypeKeys("q");
    EXPECT_EQ(RunHeadless([] { ShowHelp(1); }), HeadlessReturned);
    EXPECT_EQ(HeapFree(), size_t(ScreenBytes));
}

}  // namespace
