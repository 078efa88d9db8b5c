// Keys typed at a real terminal reach the program as PC key bytes.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "tests/terminal/probe_fixture.h"

namespace {

using KeyTest = ProbeTest;

struct ScanCodeCase {
    const char* Name;
    const char* Normal;        // what xterm sends with cursor keys in normal mode
    const char* Application;   // and in application mode, when the program asked for it
    int Scan;
};

constexpr ScanCodeCase ScanCodeCases[] = {
    {"Alt-Y", "\x1by", "\x1by", 21},
    {"Alt-P", "\x1bp", "\x1bp", 25},
    {"Alt-N", "\x1bn", "\x1bn", 49},
    {"F1", "\x1bOP", "\x1bOP", 59},
    {"F4", "\x1bOS", "\x1bOS", 62},
    {"F6", "\x1b[17~", "\x1b[17~", 64},
    {"F8", "\x1b[19~", "\x1b[19~", 66},
    {"F10", "\x1b[21~", "\x1b[21~", 68},
    {"Home", "\x1b[H", "\x1bOH", 71},
    {"Up", "\x1b[A", "\x1bOA", 72},
    {"PgUp", "\x1b[5~", "\x1b[5~", 73},
    {"Left", "\x1b[D", "\x1bOD", 75},
    {"Right", "\x1b[C", "\x1bOC", 77},
    {"End", "\x1b[F", "\x1bOF", 79},
    {"Down", "\x1b[B", "\x1bOB", 80},
    {"PgDn", "\x1b[6~", "\x1b[6~", 81},
    {"Ins", "\x1b[2~", "\x1b[2~", 82},
    {"Del", "\x1b[3~", "\x1b[3~", 83},
    {"Ctrl-Left", "\x1b[1;5D", "\x1b[1;5D", 115},
    {"Ctrl-Right", "\x1b[1;5C", "\x1b[1;5C", 116},
};

TEST_F(KeyTest, EveryExtendedKeyInXtermFormGivesItsScanCode)
{
    ASSERT_TRUE(StartProbe());
    const bool application = LastPrivateMode(Session.Output, 1) == 1;
    for (const ScanCodeCase& key : ScanCodeCases) {
        EXPECT_EQ(SendKey(application ? key.Application : key.Normal), "KEY 0 " + std::to_string(key.Scan))
            << key.Name;
    }
}

TEST_F(KeyTest, PlainKeysAndTypedCharactersGiveTheirCodePageBytes)
{
    struct Case {
        const char* Bytes;
        const char* Shown;
    };
    const Case cases[] = {
        {"a", "KEY 97"},   {"Z", "KEY 90"},      {"\r", "KEY 13"},
        {"\x7f", "KEY 8"}, {"\x08", "KEY 8"},    {"\t", "KEY 9"},
        {" ", "KEY 32"},   {"\xc3\xa9", "KEY 130"} /* e acute */,
        {"\xce\xa9", "KEY 234"} /* capital omega */,
    };
    ASSERT_TRUE(StartProbe());
    for (const Case& key : cases) EXPECT_EQ(SendKey(key.Bytes), key.Shown) << Printable(key.Bytes);
}

TEST_F(KeyTest, ABareEscapeArrivesOnItsOwnAndASecondOneDeliversTheFirst)
{
    ASSERT_TRUE(StartProbe());
    EXPECT_EQ(SendKey("\x1b"), "KEY 27");
    EXPECT_EQ(SendKey("\x1b[B"), "KEY 0 80") << "the Escape left nothing behind";
    SendBytes(Session, "\x1b\x1b");
    EXPECT_EQ(WaitForKeyCount(KeysShown + 2), "KEY 27");
    EXPECT_EQ(SendKey("r"), "KEY 114");
}

TEST_F(KeyTest, SequencesNobodyAskedForAreSwallowedWhole)
{
    ASSERT_TRUE(StartProbe());
    SendKey("a");
    SendBytes(Session, "\x1b[I\x1b[O\x1b[?64;1;2c\x1b[12;40R");
    EXPECT_EQ(SendKey("z"), "KEY 122");
    PumpFor(Session, 100);
    EXPECT_EQ(WaitForKeyCount(2), "KEY 122") << "no loose characters came before it";
}

TEST_F(KeyTest, APasteArrivesAsTypedText)
{
    ASSERT_TRUE(StartProbe());
    ASSERT_EQ(LastPrivateMode(Session.Output, 2004), 1) << "bracketed paste is asked for";
    SendBytes(Session, "\x1b[200~hi\x1b[201~");
    EXPECT_EQ(WaitForKeyCount(2), "KEY 105");
    EXPECT_EQ(SendKey("x"), "KEY 120");
}

// Typed while the probe is held (stopped from outside, as a program busy
// drawing is held up): everything waits in the terminal until it goes on.
void TypeWhileHeld(PtySession& session, const std::string& bytes)
{
    SendSignal(session, SIGSTOP);
    ASSERT_TRUE(WaitUntil(session, [&] { return session.Status.Stopped; }));
    SendBytes(session, bytes);
    ResumePty(session);
}

int ShownKeyCount(const VtermScreen& screen, int originColumn, int originRow)
{
    return std::atoi(screen.RowText(originRow + ProbeKeyRow - 1, originColumn + ProbeCountColumn + 5,
                                    originColumn + 78).c_str());
}

// The comment pages' room: two pages of 21 lines of 80 characters, each line
// with its end.
constexpr int PasteRoomKeys = 2 * 21 * 81;
// The PC's keyboard buffer.
constexpr int TypeAheadKeys = 15;

// The probe held by its hold file ('p'): it reads no keys until the file is
// gone, while its host takes in all that is typed.
class HeldProbeTest : public ProbeTest {
protected:
    std::filesystem::path HoldFile;

    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "crawly-probe-hold-XXXXXX").string();
        const int fd = mkstemp(pattern.data());
        ASSERT_GE(fd, 0);
        close(fd);
        HoldFile = pattern;
        PtyOptions options = ProbeOptions();
        options.ExtraEnvironment.push_back("CRAWLY_PROBE_HOLD=" + HoldFile.string());
        ASSERT_TRUE(StartProbe(options));
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove(HoldFile, ignored);
    }

    // Types bytes while the probe holds, and lets it go once its host has
    // taken in every one of them: a Ctrl-Z behind them suspends the probe,
    // which it can only do after everything before it.
    void TypeWhileTheProbeHolds(const std::string& bytes)
    {
        std::ofstream{HoldFile};
        ASSERT_EQ(SendKey("p"), "KEY 112");
        SendBytes(Session, bytes + "\x1a");
        ASSERT_TRUE(WaitUntil(Session, [&] { return Session.Status.Stopped; })) << "the Ctrl-Z behind the keys";
        const int continues = Session.Status.Continues;
        ResumePty(Session);
        ASSERT_TRUE(WaitUntil(Session, [&] { return Session.Status.Continues > continues; }));
        ASSERT_TRUE(WaitForProbeScreen());
        std::filesystem::remove(HoldFile);
    }
};

size_t Bells(std::string_view output) { return size_t(std::count(output.begin(), output.end(), '\a')); }

// Typed keys wait as in the PC's buffer: the first fifteen, in order; what is
// typed into the full buffer is dropped, never an older key, with one bell
// for the whole burst. An Escape typed then is dropped too, and one typed once
// there is room comes in its turn.
TEST_F(HeldProbeTest, AFloodOfTypedKeysKeepsTheFirstFifteenInOrderAndRingsTheBellOnce)
{
    const std::string first = "0123456789ABCDE";
    ASSERT_EQ(first.size(), size_t(TypeAheadKeys));
    const size_t outputBefore = Session.Output.size();
    TypeWhileTheProbeHolds(first + std::string(20'000 - first.size(), 'z') + "\x1b");
    EXPECT_EQ(WaitForKeyCount(KeysShown + TypeAheadKeys), "KEY 69") << "the fifteenth typed, E, is the last";
    PumpFor(Session, 100);
    EXPECT_EQ(SendKey("\x1b"), "KEY 27") << "nothing more came, and the Escape typed now acts";
    EXPECT_EQ(SendKey("r"), "KEY 114");
    EXPECT_EQ(Bells(std::string_view(Session.Output).substr(outputBefore)), 1u);
}

// A bracketed paste is text given at once: it is held whole, up to what the
// comment pages can take, and what comes behind it waits its turn.
TEST_F(HeldProbeTest, APasteIsHeldWholeUpToTheCommentPagesRoomAndTheKeysBehindItComeInTheirTurn)
{
    TypeWhileTheProbeHolds("\x1b[200~" + std::string(255, 'x') + "\r\x1b[201~");
    EXPECT_EQ(WaitForKeyCount(KeysShown + 256), "KEY 13") << "every pasted character and the Enter";
    EXPECT_EQ(Bells(Session.Output), 0u) << "nothing was dropped";

    const size_t outputBefore = Session.Output.size();
    TypeWhileTheProbeHolds("ad\x1b[200~" + std::string(8000, 'y') + "\x1b[201~\x1b\x1b");
    EXPECT_EQ(WaitForKeyCount(KeysShown + 2 + PasteRoomKeys + 2), "KEY 27")
        << "the keys before it, the paste up to its room, then both Escapes";
    EXPECT_EQ(Bells(std::string_view(Session.Output).substr(outputBefore)), 1u) << "the paste's overflow rang once";
    EXPECT_EQ(SendKey("z"), "KEY 122") << "nothing of the paste is left";
}

// Held up, the probe finds the paste waiting, and the Ctrl-C behind it.
TEST_F(KeyTest, ACtrlCBehindALongPasteActsAtOnce)
{
    ASSERT_TRUE(StartProbe());
    EXPECT_EQ(SendKey("a"), "KEY 97");
    TypeWhileHeld(Session, "\x1b[200~" + std::string(8000, 'y') + "\x1b[201~\x03");
    ASSERT_TRUE(WaitForEnd(Session));
    EXPECT_TRUE(Session.Status.Exited);
    EXPECT_EQ(Session.Status.ExitCode, 255);
    EXPECT_LT(ShownKeyCount(*ScreenBeforeLeaving(), OriginColumn, OriginRow), 100)
        << "the paste's keys did not go first";
    ExpectTerminalRestored("after Ctrl-C");
}

// A Ctrl-C inside a paste is pasted text once the paste ends; in a paste that
// stalls it is still Ctrl-Break.
TEST_F(KeyTest, ACtrlCInsideAPasteIsTextButInAStalledOneABreak)
{
    ASSERT_TRUE(StartProbe());
    SendBytes(Session, "\x1b[200~ab\x03" "cd\x1b[201~");
    EXPECT_EQ(WaitForKeyCount(4), "KEY 100") << "a, b, c, d and nothing for the Ctrl-C";
    EXPECT_EQ(SendKey("x"), "KEY 120") << "the probe goes on";

    SendBytes(Session, "\x1b[200~ab\x03");
    ASSERT_TRUE(WaitForEnd(Session));
    EXPECT_TRUE(Session.Status.Exited);
    EXPECT_EQ(Session.Status.ExitCode, 255);
    ExpectTerminalRestored("after the stalled paste's Ctrl-C");
}

}  // namespace
