#pragma once
// The make-help tool's files: the source read whole, within a bound, and the
// help file written in place of the old one, never half written and never in
// place of anything but a regular file.

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

// 255 pages of 20 full lines with CR LF line ends come to about 420,000
// bytes; this leaves room for titles and blank lines besides. A larger source
// (a device such as /dev/zero that never ends) makes no help file.
constexpr size_t HelpSourceMaxBytes = 1 << 20;

// What a file is, whatever path reaches it (another name, a hard link).
struct FileIdentity {
    dev_t Device = 0;
    ino_t Inode = 0;
    bool Known = false;
};

// Reads the whole of the file at path into bytes, and what file it is into
// identity. "" on success, else what went wrong: "cannot read PATH" when it
// cannot be opened, with the system's reason when reading fails (a folder),
// or that it holds more than HelpSourceMaxBytes.
std::string ReadSourceFile(const std::string& path, std::string& bytes, FileIdentity& identity);

// Writes bytes in place of the file at path, so that path holds either the old
// file or the whole new one: into a temporary file beside it, renamed over it
// when complete. A link is followed to the file it names, which is replaced in
// its own folder (made when it does not exist yet), and the link stays; but
// only a link of the user's own (or the system's), in a folder no one else
// may change: a link someone else could have planted or swapped is refused,
// as in a folder others can write that is not sticky. Only a regular file or
// nothing is replaced: anything else is left as it is, and so is the file
// keep, named keepName (the source), however path reaches it. "" on success,
// else what went wrong.
std::string WriteFileWhole(const std::string& path, std::string_view bytes, const FileIdentity& keep,
                           const std::string& keepName);
