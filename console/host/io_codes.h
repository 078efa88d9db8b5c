#pragma once
// Outcome codes of file and printer operations besides 0, shared by the
// console and the hosts that carry the operations out.

#include <cstdint>

constexpr int16_t IoPrinterNotOpen = 103;
constexpr int16_t IoDeviceWriteFault = 160;
