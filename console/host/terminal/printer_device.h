#pragma once
// The printer as the terminal host reaches it: a device, or a regular file
// appended to, written with one write of the system's per piece when the
// device can take it. Kept apart from the rest of the host so its behaviour
// with real devices can be tested without taking over a terminal.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The first parallel printer.
constexpr std::string_view PrinterDefaultDevice = "/dev/lp0";

struct PrinterDeviceRecord {
    int Descriptor = -1;
    std::string CreateOnWrite;  // a named file not made yet: the first write makes it
};

extern PrinterDeviceRecord PrinterDevice;

// Opens name in place of the current device (closed first) for appending:
// the default device when name is empty, which is never created; a named
// file that does not exist, in a folder where it can be made, is made by the
// first write that has bytes, so that a program that prints nothing leaves
// no empty file behind. A terminal is switched to raw output so that every
// byte reaches it unchanged. Gives 0, or the failure's code, in which case
// the device stays closed.
int16_t OpenPrinterDevice(std::string_view name);

// Hands the printer an already open descriptor, which it owns from then on.
void UsePrinterDescriptor(int descriptor);

// A device that takes nothing for this long has failed: a printer off line,
// or a pipe whose reader stopped.
constexpr int PrinterStallMs = 3000;

// A piece on its way to the device.
struct PrinterPiece {
    std::string_view Left;  // what the device has not taken yet
    int64_t TakenNs = -1;   // when it last took anything (monotonic); -1 before the first write
};

enum class PrinterSend {
    Sent,     // the device took every byte
    NotOpen,  // there is no device, or the named file could not be made
    Refused,  // the device failed
    Stalled,  // it took nothing for stallMs
    Watched,  // one of the watched descriptors has something to read
};

// Sends what is left of the piece, with one write of the system's when the
// device takes it whole. While the device takes nothing the call waits for
// it, watching watched as well; on Watched it returns with the piece as far
// as it got, for the caller to look at what came and call again. A pipe
// with no reader refuses, and so do a full disk and a file at the size limit
// set for the program; none of them raises a signal here.
PrinterSend SendToPrinter(PrinterPiece& piece, std::span<const int> watched, int stallMs);

// The outcome as an I/O code: 0 when sent, IoPrinterNotOpen, or
// IoDeviceWriteFault for the rest.
int16_t PrinterSendCode(PrinterSend outcome);

// The whole of bytes, watching nothing, as an I/O code.
int16_t WritePrinterDevice(std::string_view bytes, int stallMs = PrinterStallMs);

bool PrinterDeviceOpen();

// Closes the device.
void ResetPrinterDevice();
