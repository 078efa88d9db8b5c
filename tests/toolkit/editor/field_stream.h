#pragma once
// Long random key streams into EditField, for the soak test and the fuzz
// target alike: the bytes choose a window, a field and its settings, then
// the keys. After every key the editor reads, the text must be within its
// maximum length, the screen must show it from the start cell (following the
// editor's own scrolling), and the cursor must stand on one of its cells.

#include <cstddef>
#include <cstdint>
#include <string>

// "" when every check held; else what failed, and after which key.
std::string RunFieldStream(const uint8_t* data, size_t size);
