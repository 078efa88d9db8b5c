#pragma once
// The printer the tests read back: the headless host's, which keeps every
// piece the printer channel hands it, so a test sees not only the bytes but
// how they were split into writes.

#include <string>
#include <vector>

#include "console/host/headless/headless_host.h"

class PrinterRecorder {
public:
    // Attaches a printer with nothing printed yet.
    PrinterRecorder() { AttachHeadlessPrinter(); }

    // Every write the printer received, in order.
    const std::vector<std::string>& Writes() const { return HeadlessHost.Printed; }

    // Everything the printer received.
    std::string Bytes() const
    {
        std::string bytes;
        for (const std::string& write : Writes()) bytes += write;
        return bytes;
    }
};
