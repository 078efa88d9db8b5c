#pragma once
// The make-help tool's files: the source read whole, within a bound, and the
// help file written in place of the old one, never half written and never in
// place of anything but a regular file.

#include <cstddef>
#include <string>
#include <string_view>

// 255 pages of 20 full lines with CR LF line ends come to about 420,000
// bytes; this leaves room for titles and blank lines besides. A larger source
// (a device such as /dev/zero that never ends) makes no help file.
constexpr size_t HelpSourceMaxBytes = 1 << 20;

// Reads the whole of the file at path into bytes. "" on success, else what
// went wrong: "cannot read PATH" when it cannot be opened, with the system's
// reason when reading fails (a folder), or that it holds more than
// HelpSourceMaxBytes.
std::string ReadSourceFile(const std::string& path, std::string& bytes);

// Writes bytes in place of the file at path, so that path holds either the old
// file or the whole new one: into a temporary file beside it, renamed over it
// when complete. A link is followed to the file it names, which is replaced in
// its own folder (made when it does not exist yet), and the link stays. Only a
// regular file or nothing is replaced: anything else is left as it is. "" on
// success, else what went wrong.
std::string WriteFileWhole(const std::string& path, std::string_view bytes);
