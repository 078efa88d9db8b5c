#pragma once
// The printer channel: a raw output channel to the printer, opened once at
// the run-time start and never closed by the program. Nothing is held back:
// every write is one piece handed to the host's printer, so its bytes have
// left the program when it returns, together with their status. A channel
// that could not be opened does not stop the program; every write on it fails.

#include <cstdint>
#include <string>
#include <string_view>

// Write outcomes besides 0 (the printouts only compare with 0):
// IoPrinterNotOpen and IoDeviceWriteFault.
#include "console/host/io_codes.h"

struct PrinterChannelRecord {
    std::string DeviceName;  // what the start opens; empty for the first parallel printer
};

extern PrinterChannelRecord PrinterChannel;

// Names the printer the start opens in place of the first parallel printer:
// on a terminal a device, or a regular file to append to. A program calls it
// before the start.
void SetPrinterDevice(std::string_view name);

// The run-time start's step: opens the named printer or the default one.
// Never fails the start.
void StartPrinterChannel();

// Sends text and, when endLine is set, the line end 13 10 after it, as one
// write. 0 when every byte was taken, else a non-zero code: the channel is
// closed, the device refused, or it took only part.
int16_t WritePrinterOutput(std::string_view text, bool endLine);

// Forgets the named printer: the program's start state.
void ResetPrinterChannel();
