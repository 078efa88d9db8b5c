#pragma once
// A fake printer for the tests: the printer channel writes into one end of a
// packet socket pair, and a thread on the other end keeps every packet. A
// packet socket keeps the bounds of each write, so a test sees not only the
// bytes but how they were split into writes.

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "console/printer_channel.h"

class PrinterRecorder {
public:
    // Becomes the printer channel.
    PrinterRecorder()
    {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
            throw std::runtime_error("no socket pair for the fake printer");
        UsePrinterDescriptor(ends[0]);
        deviceEnd = ends[1];
        reader = std::thread([this] { ReadPackets(); });
    }

    PrinterRecorder(const PrinterRecorder&) = delete;
    PrinterRecorder& operator=(const PrinterRecorder&) = delete;

    ~PrinterRecorder() { Finish(); }

    // Closes the channel and gives every write the device received, in order.
    const std::vector<std::string>& Writes()
    {
        Finish();
        return writes;
    }

    // Everything the device received.
    std::string Bytes()
    {
        std::string bytes;
        for (const std::string& write : Writes()) bytes += write;
        return bytes;
    }

private:
    void ReadPackets()
    {
        std::vector<char> buffer(65536);
        for (;;) {
            const ssize_t got = recv(deviceEnd, buffer.data(), buffer.size(), 0);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            std::lock_guard<std::mutex> lock(guard);
            writes.emplace_back(buffer.data(), size_t(got));
        }
    }

    void Finish()
    {
        if (!reader.joinable()) return;
        // The channel's end closed, the reader sees the end of the stream.
        if (PrinterOutput.Descriptor >= 0) UsePrinterDescriptor(-1);
        reader.join();
        close(deviceEnd);
    }

    int deviceEnd = -1;
    std::thread reader;
    std::mutex guard;
    std::vector<std::string> writes;
};
