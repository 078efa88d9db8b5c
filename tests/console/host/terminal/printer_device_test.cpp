#include "console/host/terminal/printer_device.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "console/host/io_codes.h"

namespace {

std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

class PrinterDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetPrinterDevice();
        std::string pattern = (std::filesystem::temp_directory_path() / "crawly-printer-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory = pattern;
    }

    void TearDown() override
    {
        ResetPrinterDevice();
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }

    std::filesystem::path directory;
};

TEST_F(PrinterDeviceTest, ANamedFileIsCreatedOrAppendedTo)
{
    const std::filesystem::path path = directory / "printout.txt";
    ASSERT_EQ(OpenPrinterDevice(path.string()), 0);
    EXPECT_EQ(WritePrinterDevice("one\r\n"), 0);
    EXPECT_EQ(FileBytes(path), "one\r\n") << "each write is in the file when it returns";

    ASSERT_EQ(OpenPrinterDevice(path.string()), 0);
    EXPECT_EQ(WritePrinterDevice("two"), 0);
    EXPECT_EQ(FileBytes(path), "one\r\ntwo");
}

TEST_F(PrinterDeviceTest, ANamedFileIsMadeOnlyByTheFirstWriteThatHasBytes)
{
    const std::filesystem::path path = directory / "printout.txt";
    ASSERT_EQ(OpenPrinterDevice(path.string()), 0);
    EXPECT_FALSE(std::filesystem::exists(path)) << "opening makes no file";
    EXPECT_EQ(WritePrinterDevice(""), 0);
    EXPECT_FALSE(std::filesystem::exists(path)) << "nor does a write of nothing";
    EXPECT_EQ(WritePrinterDevice("first\r\n"), 0);
    EXPECT_EQ(FileBytes(path), "first\r\n");
    EXPECT_TRUE(PrinterDeviceOpen());

    // Taken away between the open and the first print: that write fails,
    // and the printer stays the named file.
    const std::filesystem::path later = directory / "sub" / "later.txt";
    std::filesystem::create_directory(directory / "sub");
    ASSERT_EQ(OpenPrinterDevice(later.string()), 0);
    std::filesystem::remove(directory / "sub");
    EXPECT_EQ(WritePrinterDevice("x"), IoPrinterNotOpen);
    std::filesystem::create_directory(directory / "sub");
    EXPECT_EQ(WritePrinterDevice("y"), 0);
    EXPECT_EQ(FileBytes(later), "y");
}

TEST_F(PrinterDeviceTest, ANameThatCannotBeOpenedLeavesThePrinterClosed)
{
    EXPECT_EQ(OpenPrinterDevice((directory / "no-such-folder" / "lpt.txt").string()), IoPrinterNotOpen);
    EXPECT_FALSE(PrinterDeviceOpen());
    EXPECT_EQ(WritePrinterDevice("x"), IoPrinterNotOpen);
    EXPECT_EQ(WritePrinterDevice(""), IoPrinterNotOpen) << "even a write of nothing fails";
}

TEST_F(PrinterDeviceTest, TheDefaultDeviceIsNeverCreated)
{
    const bool existed = std::filesystem::exists(PrinterDefaultDevice);
    OpenPrinterDevice("");
    EXPECT_EQ(std::filesystem::exists(PrinterDefaultDevice), existed);
    if (!existed) {
        EXPECT_FALSE(PrinterDeviceOpen());
        EXPECT_NE(WritePrinterDevice("x"), 0);
    }
}

TEST_F(PrinterDeviceTest, EveryPieceIsOneWriteOfTheSystems)
{
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends), 0);
    UsePrinterDescriptor(ends[0]);
    EXPECT_EQ(WritePrinterDevice("Smith\r\n"), 0);
    EXPECT_EQ(WritePrinterDevice(std::string("\xDB\t\0z", 4)), 0);
    ResetPrinterDevice();

    std::vector<std::string> packets;
    char buffer[64];
    for (ssize_t got; (got = recv(ends[1], buffer, sizeof buffer, 0)) > 0;) packets.emplace_back(buffer, size_t(got));
    close(ends[1]);
    EXPECT_EQ(packets, (std::vector<std::string>{"Smith\r\n", std::string("\xDB\t\0z", 4)}));
}

TEST_F(PrinterDeviceTest, APipeWithoutAReaderNeitherHoldsUpTheOpenNorRaisesASignal)
{
    const std::filesystem::path fifo = directory / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_NE(OpenPrinterDevice(fifo.string()), 0) << "opening must not wait for a reader";
    EXPECT_FALSE(PrinterDeviceOpen());

    // With the default action a SIGPIPE would end this test program.
    ASSERT_NE(signal(SIGPIPE, SIG_DFL), SIG_ERR);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    UsePrinterDescriptor(ends[1]);
    EXPECT_EQ(WritePrinterDevice("lost\r\n"), IoDeviceWriteFault);
    EXPECT_EQ(WritePrinterDevice("lost again\r\n"), IoDeviceWriteFault);
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0) << "no signal is left waiting either";
}

// A device of the test's own: a system one such as /dev/full is shared with
// every other program on the machine, and one of them may have put a plain
// file in its place (a tool replacing its output), which takes every write.
TEST_F(PrinterDeviceTest, ADeviceThatRefusesGivesAFault)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    ASSERT_EQ(OpenPrinterDevice(ptsname(master)), 0);
    close(master);
    EXPECT_EQ(WritePrinterDevice("off line\r\n"), IoDeviceWriteFault) << "a terminal that hung up";
}

// The system's full device, when it is still that device: every write fails
// there as it does on a full disk.
TEST_F(PrinterDeviceTest, AFullDiskGivesAFault)
{
    struct stat full {};
    if (stat("/dev/full", &full) != 0 || !S_ISCHR(full.st_mode) || full.st_rdev != makedev(1, 7))
        GTEST_SKIP() << "/dev/full is not the full device here";
    ASSERT_EQ(OpenPrinterDevice("/dev/full"), 0);
    EXPECT_EQ(WritePrinterDevice("Quarro!\r\n"), IoDeviceWriteFault);
}

// Under a limit on the size of the files it writes, a program that goes past
// it is ended by SIGXFSZ unless it holds the signal back. The printout is
// only cut short: the rest of it fails as any write to a failing printer
// does. In a process of its own, whose limit and signal are the test's alone.
TEST_F(PrinterDeviceTest, AFileAtTheSizeLimitGivesAFaultAndDoesNotEndTheProgram)
{
    const std::filesystem::path path = directory / "printout.txt";
    constexpr rlim_t limitBytes = 1024;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{limitBytes, limitBytes};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(10);
        if (OpenPrinterDevice(path.string()) != 0) _exit(11);
        if (WritePrinterDevice(std::string(1000, 'a')) != 0) _exit(12);
        if (WritePrinterDevice(std::string(1000, 'b')) != IoDeviceWriteFault) _exit(13);
        if (WritePrinterDevice("c") != IoDeviceWriteFault) _exit(14);
        sigset_t pending;
        sigemptyset(&pending);
        sigpending(&pending);
        _exit(sigismember(&pending, SIGXFSZ) == 1 ? 15 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "ended by " << strsignal(WTERMSIG(status));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10 limit, 11 open, 12 first write, 13 write past the limit, 14 the "
                                         "next write, 15 a signal left waiting";
    EXPECT_EQ(FileBytes(path), std::string(1000, 'a') + std::string(24, 'b')) << "the printout up to the limit";
}

// A pipe whose reader has stopped reading, filled to the brim.
struct StalledPrinter {
    int Reader = -1;
    StalledPrinter()
    {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) return;
        Reader = ends[0];
        UsePrinterDescriptor(ends[1]);
        const std::string block(4096, 'p');
        while (WritePrinterDevice(block, 0) == 0) {
        }
    }
    ~StalledPrinter()
    {
        if (Reader >= 0) close(Reader);
    }
};

TEST_F(PrinterDeviceTest, APrinterThatTakesNothingIsWaitedForAndFailsOnlyOnceItStalls)
{
    StalledPrinter printer;
    ASSERT_GE(printer.Reader, 0);
    PrinterPiece piece{"Quarro!\r\n"};
    EXPECT_EQ(SendToPrinter(piece, {}, 20), PrinterSend::Stalled);
    EXPECT_EQ(piece.Left, "Quarro!\r\n") << "nothing was taken";

    int keys[2];
    ASSERT_EQ(pipe2(keys, O_CLOEXEC), 0);
    ASSERT_EQ(write(keys[1], "k", 1), 1);
    const int watched[] = {keys[0]};
    EXPECT_EQ(SendToPrinter(piece, watched, 600'000), PrinterSend::Watched) << "a key ends the wait";
    EXPECT_EQ(piece.Left, "Quarro!\r\n");
    close(keys[0]);
    close(keys[1]);

    // Once the reader reads again, the piece goes on where it stood.
    std::thread reader([&] {
        char buffer[4096];
        while (read(printer.Reader, buffer, sizeof buffer) > 0) {
        }
    });
    EXPECT_EQ(SendToPrinter(piece, {}, 600'000), PrinterSend::Sent);
    EXPECT_EQ(piece.Left, "");
    ResetPrinterDevice();
    reader.join();
}

TEST_F(PrinterDeviceTest, APrinterOnATerminalGetsItsLineEndsUnchanged)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string slave = ptsname(master);

    ASSERT_EQ(OpenPrinterDevice(slave), 0);
    termios modes{};
    ASSERT_EQ(tcgetattr(PrinterDevice.Descriptor, &modes), 0);
    EXPECT_EQ(modes.c_oflag & OPOST, 0u) << "output processing is off";
    EXPECT_EQ(WritePrinterDevice("ab\r\n"), 0);

    std::string received;
    pollfd ready{master, POLLIN, 0};
    while (received.size() < 4 && poll(&ready, 1, 5000) == 1) {
        char buffer[16];
        const ssize_t got = read(master, buffer, sizeof buffer);
        if (got <= 0) break;
        received.append(buffer, size_t(got));
    }
    EXPECT_EQ(received, "ab\r\n");
    ResetPrinterDevice();
    close(master);
}

}  // namespace
