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

std::string ReadSourceFile(const std::string& path, std::string& bytes)
{
    bytes.clear();
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return "cannot read " + path;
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

std::string WriteFileWhole(const std::string& path, std::string_view bytes)
{
    std::string target;
    if (std::string refusal = FollowLinks(path, target); !refusal.empty()) return refusal + "; " + path + " not written";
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
