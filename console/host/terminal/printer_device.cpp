#include "console/host/terminal/printer_device.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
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
    // the start; the writes themselves wait for the device as usual.
    const int flags = O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | (createFile ? O_CREAT : 0);
    const int descriptor = open(path.c_str(), flags, 0666);
    if (descriptor < 0) return IoPrinterNotOpen;
    const int statusFlags = fcntl(descriptor, F_GETFL);
    if (statusFlags >= 0) fcntl(descriptor, F_SETFL, statusFlags & ~O_NONBLOCK);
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
    PrinterDevice.Descriptor = descriptor;
}

bool PrinterDeviceOpen() { return PrinterDevice.Descriptor >= 0; }

// One write with SIGPIPE held back, and taken away again when this write
// raised it, so that a device that went away gives a status and not the end
// of the program, whatever the process does with the signal elsewhere.
static ssize_t WriteWithoutPipeSignal(int descriptor, const char* bytes, size_t count)
{
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t previousMask;
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previousMask);
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;

    ssize_t written;
    do {
        written = write(descriptor, bytes, count);
    } while (written < 0 && errno == EINTR);
    const int writeError = errno;

    if (written < 0 && writeError == EPIPE && !alreadyPending) {
        const timespec noWait{};
        while (sigtimedwait(&pipeSignal, nullptr, &noWait) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    errno = writeError;
    return written;
}

int16_t WritePrinterDevice(std::string_view bytes)
{
    if (PrinterDevice.Descriptor < 0 && !PrinterDevice.CreateOnWrite.empty()) {
        if (bytes.empty()) return 0;
        if (OpenChannel(PrinterDevice.CreateOnWrite, true) != 0) return IoPrinterNotOpen;
        PrinterDevice.CreateOnWrite.clear();
    }
    if (PrinterDevice.Descriptor < 0) return IoPrinterNotOpen;
    if (bytes.empty()) return 0;
    const ssize_t written = WriteWithoutPipeSignal(PrinterDevice.Descriptor, bytes.data(), bytes.size());
    // A device that took only part of the bytes is in trouble: the caller
    // stops, and the printer keeps what it got.
    if (written < 0 || size_t(written) != bytes.size()) return IoDeviceWriteFault;
    return 0;
}

void ResetPrinterDevice()
{
    CloseChannel();
    PrinterDevice = PrinterDeviceRecord{};
}
