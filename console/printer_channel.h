#pragma once
// The printer channel: a raw output channel to the printer, opened once at
// the run-time start and never closed by the program. Nothing is held back:
// every write is one write of the system's, so its bytes have left the
// program when it returns, together with their status. A channel that could
// not be opened does not stop the program; every write on it fails.

#include <cstdint>
#include <string>
#include <string_view>

// The first parallel printer.
constexpr std::string_view PrinterDefaultDevice = "/dev/lp0";

// Write outcomes besides 0; the printouts only compare with 0.
constexpr int16_t IoPrinterNotOpen = 103;
constexpr int16_t IoDeviceWriteFault = 160;

struct PrinterOutputRecord {
    std::string DevicePath;  // what the start opens; empty for PrinterDefaultDevice
    int Descriptor = -1;
    uint32_t WritesMade = 0;  // every write tried since the channel was reset
    // For tests: write number FailFromWrite (counted as WritesMade counts)
    // and every later one fail as a device fault without reaching the
    // device, like a printer going off line. 0 for never.
    uint32_t FailFromWrite = 0;
};

extern PrinterOutputRecord PrinterOutput;

// Names the device, or a regular file to append to, that the start opens in
// place of the first parallel printer. A host calls it before the start; a
// file that does not exist is created, a default device that does not exist
// is not.
void SetPrinterDevice(std::string_view path);

// The run-time start's step: opens the named device or the default one.
// Never fails the start; a channel that cannot be opened stays closed.
void StartPrinterChannel();

// Opens path in place of the current channel (closed first) for appending,
// creating a regular file where nothing is. A terminal is switched to raw
// output so that every byte reaches it unchanged. Gives the outcome: 0, or
// the failure's code, in which case the channel stays closed.
int16_t OpenPrinterChannel(std::string_view path);

// Hands the channel an already open descriptor, which it owns from then on.
void UsePrinterDescriptor(int descriptor);

// Sends text and, when endLine is set, the line end 13 10 after it, as one
// write. 0 when every byte was taken, else a non-zero code: the channel is
// closed, the device refused (a pipe with no reader included, which never
// raises a signal here), or it took only part.
int16_t WritePrinterOutput(std::string_view text, bool endLine);

bool PrinterChannelOpen();

// Closes the channel and puts it back to the program's start state.
void ResetPrinterChannel();
