#pragma once
// The help file's layout, shared by the help viewer that reads it and by the
// tool that writes it. One record of the file is the page of one topic: topic
// N is record N, from 1. Line k's length byte is at (k - 1) * 80 and its
// characters follow it; the bytes from 1600 on are not shown.

#include <cstdint>
#include <string_view>

// Looked for in the current directory.
constexpr std::string_view HelpFileName = "quarro.hlp";

constexpr int HelpPageBytes = 2000;
constexpr int HelpPageLines = 20;
constexpr int HelpLineStride = 80;
// The viewer takes its topic as a byte.
constexpr int HelpTopicMax = 255;

struct HelpPage {
    uint8_t Bytes[HelpPageBytes];
};
static_assert(sizeof(HelpPage) == HelpPageBytes);

// A length byte is not held to 79: a longer line takes its characters from
// the bytes after it, which are the next lines'. Even the last line at its
// longest ends inside the record.
static_assert((HelpPageLines - 1) * HelpLineStride + 1 + 255 <= HelpPageBytes);
