// Keys typed at a real terminal reach the program as PC key bytes.

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <string>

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

int ShownKeyCount(const ProbeTest& probe)
{
    return ShownKeyCount(*probe.Session.Screen, probe.OriginColumn, probe.OriginRow);
}

// The probe reads keys at once; held up, it finds them waiting. A whole
// field's paste waits whole; a flood is cut short with the bell, and the
// Escape behind it comes next instead of after the flood.
TEST_F(KeyTest, AWholeFieldsPasteWaitsButAFloodIsCutShortAndEscapeComesNext)
{
    ASSERT_TRUE(StartProbe());
    EXPECT_EQ(SendKey("a"), "KEY 97");
    TypeWhileHeld(Session, "\x1b[200~" + std::string(255, 'x') + "\r\x1b[201~");
    EXPECT_EQ(WaitForKeyCount(KeysShown + 256), "KEY 13") << "every pasted character and the Enter";
    EXPECT_EQ(Session.Output.find('\a'), std::string::npos) << "nothing was dropped";

    const int before = KeysShown;
    const size_t outputBefore = Session.Output.size();
    TypeWhileHeld(Session, "\x1b[200~" + std::string(8000, 'y') + "\x1b[201~\x1b\x1b");
    ASSERT_TRUE(WaitUntil(Session, [&] { return Text(ProbeKeyRow, 1, 7) == "KEY 27 "; })) << "the Escape comes";
    EXPECT_LT(ShownKeyCount(*this) - before, 100) << "the flood waiting in front of the Escape was dropped";
    EXPECT_NE(Session.Output.find('\a', outputBefore), std::string::npos) << "with the bell";
    KeysShown = ShownKeyCount(*this);
    EXPECT_EQ(WaitForKeyCount(KeysShown + 1), "KEY 27") << "the second Escape";
    EXPECT_EQ(SendKey("z"), "KEY 122") << "nothing of the flood is left";
}

TEST_F(KeyTest, ACtrlCBehindAFloodActsAtOnce)
{
    ASSERT_TRUE(StartProbe());
    EXPECT_EQ(SendKey("a"), "KEY 97");
    TypeWhileHeld(Session, "\x1b[200~" + std::string(8000, 'y') + "\x1b[201~\x03");
    ASSERT_TRUE(WaitForEnd(Session));
    EXPECT_TRUE(Session.Status.Exited);
    EXPECT_EQ(Session.Status.ExitCode, 255);
    EXPECT_LT(ShownKeyCount(*ScreenBeforeLeaving(), OriginColumn, OriginRow), 100)
        << "the flood's keys did not go first";
    ExpectTerminalRestored("after Ctrl-C");
}

}  // namespace
