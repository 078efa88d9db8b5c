#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/heap.h"
#include "console/record_file.h"
#include "tests/support/program_fixture.h"

namespace {

uint8_t* Take(size_t size) { return static_cast<uint8_t*>(GetMemory(size)); }

TEST_F(ProgramTest, BlocksComeFromTheTopAlignedAndTheTopComesDownOnlyPastFreedBlocks)
{
    const size_t empty = HeapFree();
    ASSERT_EQ(empty, HeapDefaultSize);
    uint8_t* a = Take(4000);
    uint8_t* b = Take(1);
    uint8_t* c = Take(17);
    EXPECT_EQ(b, a + 4000);
    EXPECT_EQ(c, b + HeapGranule);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % HeapGranule, 0U);
    EXPECT_EQ(HeapFree(), empty - 4000 - HeapGranule - 2 * HeapGranule);
    std::memset(a, 0xAA, 4000);

    FreeMemory(b, 1);
    EXPECT_EQ(HeapFree(), empty - 4000 - 3 * HeapGranule) << "b is not on top yet";
    FreeMemory(a, 4000);
    EXPECT_EQ(HeapFree(), empty - 4000 - 3 * HeapGranule);
    FreeMemory(c, 17);
    EXPECT_EQ(HeapFree(), empty) << "c, then b, then a came off the top";
    EXPECT_EQ(Take(8), a) << "the arena starts over";
}

TEST_F(ProgramTest, ReleasingToAMarkGivesBackEverythingSinceAndForgetsBlocksFreedAboveIt)
{
    uint8_t* a = Take(100);
    const HeapMark mark = MarkHeap();
    const size_t atMark = HeapFree();
    uint8_t* b = Take(64);
    Take(64);
    FreeMemory(b, 64);
    ReleaseHeap(mark);
    EXPECT_EQ(HeapFree(), atMark);

    // Where b was now stands p; a stale record of b would let freeing q take
    // the top down past p, which is still in use.
    uint8_t* p = Take(64);
    EXPECT_EQ(p, b);
    uint8_t* q = Take(32);
    FreeMemory(q, 32);
    EXPECT_EQ(HeapFree(), atMark - 64);
    FreeMemory(a, 100);
    EXPECT_EQ(HeapFree(), atMark - 64) << "a is below p";
    ReleaseHeap(MarkHeap());
    EXPECT_EQ(HeapFree(), atMark - 64);
}

TEST_F(ProgramTest, FreeingWhatIsNoBlockInUseChangesNothing)
{
    uint8_t* a = Take(64);
    uint8_t* b = Take(64);
    FreeMemory(a, 64);
    const size_t before = HeapFree();
    uint8_t local[16];
    FreeMemory(nullptr, 16);
    FreeMemory(local, 16);
    FreeMemory(a, 64);       // twice
    FreeMemory(b, 4096);     // larger than anything in use
    FreeMemory(b + 64, 16);  // above the top
    EXPECT_EQ(HeapFree(), before);
    FreeMemory(b, 64);
    EXPECT_EQ(HeapFree(), HeapDefaultSize);
}

int ExitRoutineRuns = 0;
void CountExitRoutine() { ++ExitRoutineRuns; }

TEST_F(ProgramTest, ExhaustedMemoryEndsTheProgramWith203ThroughTheExitRoutine)
{
    ResetHeap(4096);
    EXPECT_EQ(HeapFree(), 4096U);
    ExitRoutine = CountExitRoutine;
    ExitRoutineRuns = 0;
    EXPECT_EQ(RunHeadless([] { Take(4000); }), HeadlessReturned);
    EXPECT_EQ(RunHeadless([] { Take(96); }), HeadlessReturned) << "4000 rounds up to 4000, leaving 96";
    EXPECT_EQ(ExitRoutineRuns, 0);
    EXPECT_EQ(RunHeadless([] { Take(0); }), RunErrorOutOfMemory) << "even an empty block takes room";
    EXPECT_EQ(ExitRoutineRuns, 1);

    ResetHeap(64);
    ExitRoutine = CountExitRoutine;
    EXPECT_EQ(RunHeadless([] { Take(SIZE_MAX); }), RunErrorOutOfMemory) << "no wrap-around";
    ResetHeap(HeapDefaultSize * 4);
    EXPECT_EQ(HeapFree(), HeapDefaultSize) << "an arena is never larger than the default";
}

// Runs each test in a fresh temporary current directory.
class RecordFileTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        previous = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "crawly-records-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory = pattern;
        std::filesystem::current_path(directory);
    }
    void TearDown() override
    {
        std::filesystem::current_path(previous);
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
    static void WriteFile(const std::string& name, const std::string& bytes)
    {
        std::ofstream(name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    }
    // Record r of size bytes is the letter 'a' + r, over and over.
    static std::string Records(int count, int size, int extra = 0)
    {
        std::string bytes;
        for (int r = 0; r < count; ++r) bytes += std::string(size_t(size), char('a' + r));
        return bytes + std::string(size_t(extra), 'z');
    }

    std::filesystem::path previous;
    std::filesystem::path directory;
};

TEST_F(RecordFileTest, ReadsRecordsInTurnAndWhereverItSeeks)
{
    WriteFile("data.rec", Records(3, 10, 5));
    RecordFile file;
    ASSERT_EQ(OpenRecordFile(file, "data.rec", 10), 0);
    uint8_t buffer[10];
    ASSERT_EQ(ReadRecord(file, buffer), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 10), std::string(10, 'a'));
    ASSERT_EQ(ReadRecord(file, buffer), 0);
    EXPECT_EQ(buffer[9], 'b');
    ASSERT_EQ(SeekRecord(file, 2), 0);
    ASSERT_EQ(ReadRecord(file, buffer), 0);
    EXPECT_EQ(buffer[0], 'c');
    ASSERT_EQ(SeekRecord(file, 0), 0);
    ASSERT_EQ(ReadRecord(file, buffer), 0);
    EXPECT_EQ(buffer[0], 'a');
    EXPECT_EQ(CloseRecordFile(file), 0);
    EXPECT_EQ(CloseRecordFile(file), IoFileNotOpen);
}

TEST_F(RecordFileTest, AShortOrMissingRecordFailsWithoutWritingPastTheRecord)
{
    WriteFile("data.rec", Records(3, 10, 5));
    RecordFile file;
    ASSERT_EQ(OpenRecordFile(file, "data.rec", 10), 0);
    uint8_t buffer[16];
    std::memset(buffer, 0xEE, sizeof buffer);
    ASSERT_EQ(SeekRecord(file, 3), 0) << "a record past the end shows only when it is read";
    EXPECT_EQ(ReadRecord(file, buffer), IoReadPastEnd);
    for (int i = 10; i < 16; ++i) EXPECT_EQ(buffer[i], 0xEE) << i;
    std::ofstream("data.rec", std::ios::binary | std::ios::app) << "12345";
    EXPECT_EQ(ReadRecord(file, buffer), 0) << "the position stayed at the short record";
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 10), "zzzzz12345");
    ASSERT_EQ(SeekRecord(file, 4), 0);
    EXPECT_EQ(ReadRecord(file, buffer), IoReadPastEnd);
    EXPECT_NE(SeekRecord(file, -1), 0);
    EXPECT_NE(SeekRecord(file, INT64_MAX), 0);
    ASSERT_EQ(SeekRecord(file, 1), 0);
    EXPECT_EQ(ReadRecord(file, buffer), 0);
    EXPECT_EQ(buffer[0], 'b');
    EXPECT_EQ(CloseRecordFile(file), 0);

    WriteFile("empty.rec", "");
    ASSERT_EQ(OpenRecordFile(file, "empty.rec", 10), 0);
    EXPECT_EQ(ReadRecord(file, buffer), IoReadPastEnd);
    EXPECT_EQ(CloseRecordFile(file), 0);
}

TEST_F(RecordFileTest, OpenFailuresHaveTheirCodesAndLeaveTheFileClosed)
{
    std::filesystem::create_directory("folder");
    WriteFile("data.rec", Records(1, 10));
    std::filesystem::create_directory("elsewhere");
    WriteFile("elsewhere/only.rec", Records(1, 10));
    struct Case {
        std::string Name;
        uint16_t RecordSize;
        int16_t Code;
    };
    const std::vector<Case> cases = {
        {"missing.rec", 10, IoFileNotFound},
        {"only.rec", 10, IoFileNotFound},        // not in the current directory
        {"", 10, IoFileNotFound},
        {std::string("data.rec\0x", 10), 10, IoFileNotFound},
        {std::string(300, 'n'), 10, IoFileNotFound},
        {"folder", 10, IoAccessDenied},
        {"data.rec", 0, IoInvalidAccess},
    };
    for (const Case& c : cases) {
        RecordFile file;
        EXPECT_EQ(OpenRecordFile(file, c.Name, c.RecordSize), c.Code) << c.Name.substr(0, 20);
        uint8_t buffer[10];
        EXPECT_EQ(SeekRecord(file, 0), IoFileNotOpen);
        EXPECT_EQ(ReadRecord(file, buffer), IoFileNotOpen);
        EXPECT_EQ(CloseRecordFile(file), IoFileNotOpen);
    }
}

TEST_F(RecordFileTest, AFileWithoutReadPermissionIsDenied)
{
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    WriteFile("secret.rec", Records(1, 10));
    ASSERT_EQ(chmod("secret.rec", 0), 0);
    RecordFile file;
    EXPECT_EQ(OpenRecordFile(file, "secret.rec", 10), IoAccessDenied);
    EXPECT_EQ(CloseRecordFile(file), IoFileNotOpen);
}

int OpenDescriptors()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

TEST_F(RecordFileTest, OpeningAnOpenFileAgainClosesItFirst)
{
    WriteFile("data.rec", Records(2, 10));
    const int before = OpenDescriptors();
    RecordFile file;
    ASSERT_EQ(OpenRecordFile(file, "data.rec", 10), 0);
    ASSERT_EQ(SeekRecord(file, 1), 0);
    ASSERT_EQ(OpenRecordFile(file, "data.rec", 5), 0);
    uint8_t buffer[5];
    ASSERT_EQ(ReadRecord(file, buffer), 0);
    EXPECT_EQ(buffer[0], 'a') << "from the start, in the new record size";
    EXPECT_EQ(OpenDescriptors(), before + 1);
    EXPECT_EQ(CloseRecordFile(file), 0);
    EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
