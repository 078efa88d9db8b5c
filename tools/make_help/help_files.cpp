#include "tools/make_help/help_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

// As many links in a row as the system itself follows before it gives up.
constexpr int LinkHopsMax = 40;

static std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

std::string ReadSourceFile(const std::string& path, std::string& bytes, FileIdentity& identity)
{
    bytes.clear();
    identity = FileIdentity{};
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return "cannot read " + path;
    struct stat info {};
    if (fstat(descriptor, &info) == 0) identity = FileIdentity{info.st_dev, info.st_ino, true};
    std::string error;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            error = SystemError("cannot read " + path);
            break;
        }
        if (count == 0) break;
        if (bytes.size() + size_t(count) > HelpSourceMaxBytes) {
            error = path + " has more than " + std::to_string(HelpSourceMaxBytes) + " bytes, more than any help source";
            break;
        }
        bytes.append(buffer, size_t(count));
    }
    close(descriptor);
    if (!error.empty()) bytes.clear();
    return error;
}

static const char* KindOf(mode_t mode)
{
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "something else";
}

// The folder a path names its last part in.
static std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The user running the tool, or the system, which no one else can be.
static bool OwnedByUsOrTheSystem(uid_t owner) { return owner == geteuid() || owner == 0; }

// "" when the link at path may be followed: it is ours (or the system's), and
// so is its folder, which no one else may change: only its owner may write
// it, or it is sticky, so that only whoever owns an entry may replace that.
// Else why not.
static std::string RefusedLink(const std::string& path, const struct stat& link)
{
    if (!OwnedByUsOrTheSystem(link.st_uid)) return path + " is a link owned by another user";
    struct stat folder {};
    if (stat(FolderOf(path).c_str(), &folder) != 0) return SystemError("cannot look at the folder of " + path);
    const bool othersWrite = (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (folder.st_mode & S_ISVTX) == 0;
    if (othersWrite || !OwnedByUsOrTheSystem(folder.st_uid)) return path + " is a link in a folder others can change";
    return "";
}

// The file path ends up naming once every link on the way is followed, in
// target; it may not exist yet. "" when it is a regular file or nothing, else
// why it must not be replaced.
static std::string FollowLinks(const std::string& path, std::string& target)
{
    target = path;
    for (int hop = 0; hop <= LinkHopsMax; ++hop) {
        struct stat info {};
        if (lstat(target.c_str(), &info) != 0) {
            if (errno == ENOENT) return "";
            return SystemError("cannot look at " + target);
        }
        if (S_ISREG(info.st_mode)) return "";
        if (!S_ISLNK(info.st_mode)) return target + " is " + KindOf(info.st_mode) + ", not a regular file";
        if (std::string refusal = RefusedLink(target, info); !refusal.empty()) return refusal;
        std::string link(size_t(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        const ssize_t length = readlink(target.c_str(), link.data(), link.size());
        if (length < 0) return SystemError("cannot read the link " + target);
        link.resize(size_t(length));
        // A relative link names a place beside the link, not beside us.
        const size_t slash = target.rfind('/');
        if (!link.empty() && link.front() != '/' && slash != std::string::npos) link = target.substr(0, slash + 1) + link;
        target = link;
    }
    return path + ": too many levels of links";
}

// "" unless target is the file keep.
static std::string RefusedAsKept(const std::string& target, const FileIdentity& keep, const std::string& keepName)
{
    struct stat info {};
    if (!keep.Known || stat(target.c_str(), &info) != 0) return "";
    if (info.st_dev != keep.Device || info.st_ino != keep.Inode) return "";
    return target + " is the source " + keepName + " itself";
}

std::string WriteFileWhole(const std::string& path, std::string_view bytes, const FileIdentity& keep,
                           const std::string& keepName)
{
    std::string target;
    std::string refusal = FollowLinks(path, target);
    if (refusal.empty()) refusal = RefusedAsKept(target, keep, keepName);
    if (!refusal.empty()) return refusal + "; " + path + " not written";
    std::string temporary = target + ".XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0) return SystemError("cannot create a temporary file beside " + target);
    std::string error;
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = write(descriptor, bytes.data() + written, bytes.size() - written);
        if (count < 0) {
            if (errno == EINTR) continue;
            error = SystemError("cannot write " + temporary);
            break;
        }
        written += size_t(count);
    }
    if (error.empty() && fchmod(descriptor, 0644) != 0) error = SystemError("cannot set the mode of " + temporary);
    if (close(descriptor) != 0 && error.empty()) error = SystemError("cannot write " + temporary);
    if (error.empty() && std::rename(temporary.c_str(), target.c_str()) != 0)
        error = SystemError("cannot rename " + temporary + " to " + target);
    if (!error.empty()) unlink(temporary.c_str());
    return error;
}
