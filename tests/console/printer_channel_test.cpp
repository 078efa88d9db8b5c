#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "console/printer_channel.h"
#include "tests/console/printer_recorder.h"
#include "tests/support/program_fixture.h"

namespace {

std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

class PrinterChannelTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "crawly-printer-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory = pattern;
    }

    void TearDown() override
    {
        ResetPrinterChannel();
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }

    std::filesystem::path directory;
};

TEST_F(PrinterChannelTest, EveryWriteIsOneWriteOfTheTextAndItsLineEnd)
{
    PrinterRecorder printer;
    EXPECT_EQ(WritePrinterOutput("Smith", true), 0);
    EXPECT_EQ(WritePrinterOutput("", true), 0);
    EXPECT_EQ(WritePrinterOutput(std::string("\xDB\t\0z", 4), false), 0);
    EXPECT_EQ(WritePrinterOutput("\f", false), 0);
    EXPECT_EQ(PrinterOutput.WritesMade, 4u);
    const std::vector<std::string> expected{"Smith\r\n", "\r\n", std::string("\xDB\t\0z", 4), "\f"};
    EXPECT_EQ(printer.Writes(), expected) << "bytes go out unchanged, each write whole";
}

TEST_F(PrinterChannelTest, ANamedFileIsCreatedOrAppendedTo)
{
    const std::filesystem::path path = directory / "printout.txt";
    ASSERT_EQ(OpenPrinterChannel(path.string()), 0);
    EXPECT_EQ(WritePrinterOutput("one", true), 0);
    EXPECT_EQ(FileBytes(path), "one\r\n") << "each write is in the file when it returns";

    ASSERT_EQ(OpenPrinterChannel(path.string()), 0);
    EXPECT_EQ(WritePrinterOutput("two", false), 0);
    EXPECT_EQ(FileBytes(path), "one\r\ntwo");
}

TEST_F(PrinterChannelTest, TheStartOpensTheNamedDeviceAndNeverFails)
{
    const std::filesystem::path path = directory / "lpt.txt";
    SetPrinterDevice(path.string());
    StartConsole();
    ASSERT_TRUE(PrinterChannelOpen());
    EXPECT_EQ(WritePrinterOutput("Quarro!", true), 0);
    EXPECT_EQ(FileBytes(path), "Quarro!\r\n");

    ResetPrinterChannel();
    EXPECT_FALSE(PrinterChannelOpen());
    EXPECT_TRUE(PrinterOutput.DevicePath.empty()) << "the reset forgets the named device";
    SetPrinterDevice((directory / "no-such-folder" / "lpt.txt").string());
    StartConsole();
    EXPECT_FALSE(PrinterChannelOpen());
    EXPECT_EQ(WritePrinterOutput("x", true), IoPrinterNotOpen);
    EXPECT_EQ(WritePrinterOutput("", false), IoPrinterNotOpen) << "even a write of nothing fails";
}

TEST_F(PrinterChannelTest, TheDefaultDeviceIsNeverCreated)
{
    const bool existed = std::filesystem::exists(PrinterDefaultDevice);
    StartConsole();
    EXPECT_EQ(std::filesystem::exists(PrinterDefaultDevice), existed);
    if (!existed) {
        EXPECT_FALSE(PrinterChannelOpen());
        EXPECT_NE(WritePrinterOutput("x", true), 0);
    }
}

TEST_F(PrinterChannelTest, APipeWithoutAReaderNeitherHoldsUpTheOpenNorRaisesASignal)
{
    const std::filesystem::path fifo = directory / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_NE(OpenPrinterChannel(fifo.string()), 0) << "opening must not wait for a reader";
    EXPECT_FALSE(PrinterChannelOpen());

    // With the default action a SIGPIPE would end this test program.
    ASSERT_NE(signal(SIGPIPE, SIG_DFL), SIG_ERR);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    UsePrinterDescriptor(ends[1]);
    EXPECT_EQ(WritePrinterOutput("lost", true), IoDeviceWriteFault);
    EXPECT_EQ(WritePrinterOutput("lost again", true), IoDeviceWriteFault);
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0) << "no signal is left waiting either";
}

TEST_F(PrinterChannelTest, ADeviceThatRefusesGivesAFault)
{
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    ASSERT_EQ(OpenPrinterChannel("/dev/full"), 0);
    EXPECT_EQ(WritePrinterOutput("out of paper", true), IoDeviceWriteFault);
}

TEST_F(PrinterChannelTest, AFailureFromTheNthWriteOnKeepsThoseWritesFromTheDevice)
{
    PrinterRecorder printer;
    PrinterOutput.FailFromWrite = 3;
    EXPECT_EQ(WritePrinterOutput("1", true), 0);
    EXPECT_EQ(WritePrinterOutput("2", true), 0);
    EXPECT_EQ(WritePrinterOutput("3", true), IoDeviceWriteFault);
    EXPECT_EQ(WritePrinterOutput("4", true), IoDeviceWriteFault);
    EXPECT_EQ(PrinterOutput.WritesMade, 4u);
    EXPECT_EQ(printer.Writes(), (std::vector<std::string>{"1\r\n", "2\r\n"}));
}

TEST_F(PrinterChannelTest, APrinterOnATerminalGetsItsLineEndsUnchanged)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string slave = ptsname(master);

    ASSERT_EQ(OpenPrinterChannel(slave), 0);
    termios modes{};
    ASSERT_EQ(tcgetattr(PrinterOutput.Descriptor, &modes), 0);
    EXPECT_EQ(modes.c_oflag & OPOST, 0u) << "output processing is off";
    EXPECT_EQ(WritePrinterOutput("ab", true), 0);

    std::string received;
    pollfd ready{master, POLLIN, 0};
    while (received.size() < 4 && poll(&ready, 1, 5000) == 1) {
        char buffer[16];
        const ssize_t got = read(master, buffer, sizeof buffer);
        if (got <= 0) break;
        received.append(buffer, size_t(got));
    }
    EXPECT_EQ(received, "ab\r\n");
    ResetPrinterChannel();
    close(master);
}

}  // namespace
