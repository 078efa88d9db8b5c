#include "console/host/terminal/printer_device.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <iterator>
#include <string>

#include "console/host/io_codes.h"

PrinterDeviceRecord PrinterDevice;

static void CloseChannel()
{
    if (PrinterDevice.Descriptor >= 0) close(PrinterDevice.Descriptor);
    PrinterDevice.Descriptor = -1;
}

// A printer on a serial line would otherwise have its line ends translated.
static void MakeRawIfTerminal(int descriptor)
{
    if (!isatty(descriptor)) return;
    termios modes{};
    if (tcgetattr(descriptor, &modes) != 0) return;
    modes.c_oflag &= ~tcflag_t(OPOST);
    tcsetattr(descriptor, TCSANOW, &modes);
}

static int16_t OpenChannel(const std::string& path, bool createFile)
{
    CloseChannel();
    // Opened without waiting, so that a pipe with no reader cannot hold up
    // the start, and kept so: a write never hangs on a device that takes
    // nothing, it waits with a limit.
    const int flags = O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | (createFile ? O_CREAT : 0);
    const int descriptor = open(path.c_str(), flags, 0666);
    if (descriptor < 0) return IoPrinterNotOpen;
    MakeRawIfTerminal(descriptor);
    PrinterDevice.Descriptor = descriptor;
    return 0;
}

static bool CanBeMadeLater(const std::string& path)
{
    struct stat found {};
    if (stat(path.c_str(), &found) == 0 || errno != ENOENT) return false;
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    return access(folder.c_str(), W_OK | X_OK) == 0;
}

int16_t OpenPrinterDevice(std::string_view name)
{
    PrinterDevice.CreateOnWrite.clear();
    if (name.empty()) return OpenChannel(std::string(PrinterDefaultDevice), false);
    const std::string path(name);
    if (CanBeMadeLater(path)) {
        CloseChannel();
        PrinterDevice.CreateOnWrite = path;
        return 0;
    }
    return OpenChannel(path, true);
}

void UsePrinterDescriptor(int descriptor)
{
    CloseChannel();
    const int statusFlags = fcntl(descriptor, F_GETFL);
    if (statusFlags >= 0) fcntl(descriptor, F_SETFL, statusFlags | O_NONBLOCK);
    PrinterDevice.Descriptor = descriptor;
}

bool PrinterDeviceOpen() { return PrinterDevice.Descriptor >= 0; }

// The signals a write to the printer may raise: SIGPIPE for a device gone
// away, SIGXFSZ for a printout file at the size limit set for the program.
// Either is the printer failing, which gives a status and not the end of the
// program, whatever the process does with the signal elsewhere.
static bool RaisedByFailedWrite(int signalNumber, int writeError)
{
    return (signalNumber == SIGPIPE && writeError == EPIPE) || (signalNumber == SIGXFSZ && writeError == EFBIG);
}

// One write with those signals held back, and taken away again when this
// write raised them.
static ssize_t WriteWithoutPrinterSignals(int descriptor, const char* bytes, size_t count)
{
    sigset_t printerSignals;
    sigemptyset(&printerSignals);
    sigaddset(&printerSignals, SIGPIPE);
    sigaddset(&printerSignals, SIGXFSZ);
    sigset_t previousMask;
    pthread_sigmask(SIG_BLOCK, &printerSignals, &previousMask);
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);

    ssize_t written;
    do {
        written = write(descriptor, bytes, count);
    } while (written < 0 && errno == EINTR);
    const int writeError = errno;

    for (const int signalNumber : {SIGPIPE, SIGXFSZ}) {
        if (written >= 0 || !RaisedByFailedWrite(signalNumber, writeError) || sigismember(&pending, signalNumber) == 1)
            continue;
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, signalNumber);
        const timespec noWait{};
        while (sigtimedwait(&only, nullptr, &noWait) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    errno = writeError;
    return written;
}

static int64_t NowNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Waits until the device may take more, a watched descriptor has something,
// or the stall's end; false at the end.
static bool WaitForDevice(std::span<const int> watched, int64_t stallEndNs, bool& watchedReady)
{
    pollfd descriptors[8];
    nfds_t count = 0;
    descriptors[count++] = pollfd{PrinterDevice.Descriptor, POLLOUT, 0};
    for (const int descriptor : watched) {
        if (count < std::size(descriptors)) descriptors[count++] = pollfd{descriptor, POLLIN, 0};
    }
    const int64_t leftNs = stallEndNs - NowNs();
    if (leftNs <= 0) return false;
    const int ready = poll(descriptors, count, int((leftNs + 999'999) / 1'000'000));
    watchedReady = false;
    for (nfds_t i = 1; ready > 0 && i < count; ++i) watchedReady = watchedReady || descriptors[i].revents != 0;
    return true;
}

PrinterSend SendToPrinter(PrinterPiece& piece, std::span<const int> watched, int stallMs)
{
    if (PrinterDevice.Descriptor < 0 && !PrinterDevice.CreateOnWrite.empty()) {
        if (piece.Left.empty()) return PrinterSend::Sent;
        if (OpenChannel(PrinterDevice.CreateOnWrite, true) != 0) return PrinterSend::NotOpen;
        PrinterDevice.CreateOnWrite.clear();
    }
    if (PrinterDevice.Descriptor < 0) return PrinterSend::NotOpen;
    if (piece.TakenNs < 0) piece.TakenNs = NowNs();
    while (!piece.Left.empty()) {
        const ssize_t written = WriteWithoutPrinterSignals(PrinterDevice.Descriptor, piece.Left.data(), piece.Left.size());
        if (written > 0) {
            piece.Left.remove_prefix(size_t(written));
            piece.TakenNs = NowNs();
            continue;
        }
        if (written == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return PrinterSend::Refused;
        bool watchedReady = false;
        if (!WaitForDevice(watched, piece.TakenNs + int64_t(stallMs) * 1'000'000, watchedReady))
            return PrinterSend::Stalled;
        if (watchedReady) return PrinterSend::Watched;
    }
    return PrinterSend::Sent;
}

int16_t PrinterSendCode(PrinterSend outcome)
{
    switch (outcome) {
    case PrinterSend::Sent: return 0;
    case PrinterSend::NotOpen: return IoPrinterNotOpen;
    default: return IoDeviceWriteFault;
    }
}

int16_t WritePrinterDevice(std::string_view bytes, int stallMs)
{
    PrinterPiece piece{bytes};
    return PrinterSendCode(SendToPrinter(piece, {}, stallMs));
}

void ResetPrinterDevice()
{
    CloseChannel();
    PrinterDevice = PrinterDeviceRecord{};
}
