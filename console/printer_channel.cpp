#include "console/printer_channel.h"

#include "console/host/host.h"

PrinterChannelRecord PrinterChannel;

void SetPrinterDevice(std::string_view name) { PrinterChannel.DeviceName = std::string(name); }

void StartPrinterChannel() { HostOpenPrinter(PrinterChannel.DeviceName); }

int16_t WritePrinterOutput(std::string_view text, bool endLine)
{
    std::string bytes(text);
    if (endLine) bytes += "\r\n";
    return HostPrintBytes(bytes);
}

void ResetPrinterChannel() { PrinterChannel = PrinterChannelRecord{}; }
