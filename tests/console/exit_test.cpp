#include <functional>
#include <new>
#include <string>

#include "tests/support/program_fixture.h"

namespace {

std::string ExitLog;
ExitRoutineRef SavedRoutine = nullptr;

void OuterRoutine()
{
    ExitLog += "outer(" + std::to_string(Console.ExitCode) + ")";
    ExitRoutine = SavedRoutine;
}

void InnerRoutine() { ExitLog += "inner"; }

class ExitTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        ExitLog.clear();
        ExitRoutine = InnerRoutine;
        SavedRoutine = ExitRoutine;
        ExitRoutine = OuterRoutine;
    }
};

TEST_F(ExitTest, ExitProgramRunsTheChainNewestFirstAndHandsBackTheCode)
{
    EXPECT_EQ(RunHeadless([] { ExitProgram(0); }), 0);
    EXPECT_EQ(ExitLog, "outer(0)inner");
    EXPECT_EQ(ExitRoutine, nullptr);
}

TEST_F(ExitTest, ARunTimeErrorRunsTheExitRoutinesWithItsCode)
{
    EXPECT_EQ(RunHeadless([] { RunError(RunErrorOutOfMemory); }), 203);
    EXPECT_EQ(ExitLog, "outer(203)inner");
}

char* volatile Hoard = nullptr;

// More than any address space holds.
void AskTheRuntimeForTooMuch() { Hoard = new char[size_t(1) << 62]; }

void HoardingRoutine()
{
    ExitLog += "hoarding";
    AskTheRuntimeForTooMuch();
    ExitLog += " got it";
}

TEST_F(ExitTest, MemoryTheRuntimeCannotSupplyIsRunTimeError203AndEndsOnce)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator ends the program itself when memory runs out";
#endif
    StartConsole();
    EXPECT_EQ(RunHeadless(AskTheRuntimeForTooMuch), RunErrorOutOfMemory);
    EXPECT_EQ(ExitLog, "outer(203)inner");

    ExitLog.clear();
    Console.RuntimeMemoryOut = false;
    ExitRoutine = HoardingRoutine;
    EXPECT_EQ(RunHeadless(AskTheRuntimeForTooMuch), RunErrorOutOfMemory);
    EXPECT_EQ(ExitLog, "hoarding") << "running out again on the way out ends at once";
    std::set_new_handler(nullptr);
}

TEST_F(ExitTest, AScreenThatCanNoLongerBeShownIsFatalAndEndsOnce)
{
    HeadlessHost.FailPresent = true;
    EXPECT_EQ(RunHeadless([] { DelayMs(1); }), RunErrorDeviceWriteFault);
    EXPECT_EQ(ExitLog, "outer(160)inner");
}

struct BreakWriteCase {
    const char* Name;
    std::function<void()> Write;
};

class BreakAtAWrite : public ExitTest, public ::testing::WithParamInterface<BreakWriteCase> {};

TEST_P(BreakAtAWrite, DiscardsKeysWritesCaretCAndEndsWith255)
{
    SetWindow(1, 1, 80, 25);
    MoveCursor(10, 4);
    TypeKeys("abc");
    TypeBreak();
    EXPECT_TRUE(KeyWaiting()) << "a pending break counts as a key, so polling loops read it";
    EXPECT_EQ(RunHeadless(GetParam().Write), 255);
    EXPECT_EQ(RowChars(4, 10, 15), "^C    ");
    EXPECT_EQ(Console.CursorX, 1) << "a line end follows";
    EXPECT_EQ(Console.CursorY, 5);
    EXPECT_TRUE(HeadlessHost.Keys.empty());
    EXPECT_EQ(ExitLog, "outer(255)inner");
}

INSTANTIATE_TEST_SUITE_P(Writes, BreakAtAWrite,
                         ::testing::Values(BreakWriteCase{"Text", [] { WriteText("never"); }},
                                           BreakWriteCase{"OneCharacter", [] { WriteChar('n'); }},
                                           BreakWriteCase{"Number", [] { WriteNumber(42); }},
                                           BreakWriteCase{"LineEnd", [] { EndLine(); }}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ExitTest, CtrlBreakAtAKeyRead)
{
    TypeKeys("q");
    TypeBreak();
    EXPECT_EQ(RunHeadless([] { ReadKeyByte(); }), 255);
    EXPECT_EQ(RowChars(1, 1, 2), "^C");
}

TEST_F(ExitTest, CtrlBreakWhileBlockedInAKeyRead)
{
    HeadlessHost.WaitHook = [](HeadlessWait kind, unsigned) {
        if (kind == HeadlessWait::KeyRead) TypeBreak();
    };
    EXPECT_EQ(RunHeadless([] { ReadKeyByte(); }), 255);
}

}  // namespace
