#pragma once
// The printer as the terminal host reaches it: a device, or a regular file
// appended to, written with one write of the system's per piece. Kept apart
// from the rest of the host so its behaviour with real devices can be tested
// without taking over a terminal.

#include <cstdint>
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

// One write of bytes: 0 when every byte was taken, else IoPrinterNotOpen or
// IoDeviceWriteFault (a pipe with no reader included, which never raises a
// signal here).
int16_t WritePrinterDevice(std::string_view bytes);

bool PrinterDeviceOpen();

// Closes the device.
void ResetPrinterDevice();
