#include "console/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// A name is a short string: at most 255 characters and a terminator.
constexpr size_t RecordFileNameLimit = 255;

static int16_t OpenFailureCode(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return IoFileNotFound;
    case EMFILE:
    case ENFILE:
        return IoTooManyOpenFiles;
    default:
        return IoAccessDenied;
    }
}

int16_t OpenRecordFile(RecordFile& file, std::string_view name, uint16_t recordSize)
{
    if (file.Descriptor >= 0) CloseRecordFile(file);
    file = RecordFile{};
    if (recordSize == 0) return IoInvalidAccess;
    if (name.size() > RecordFileNameLimit || name.find('\0') != std::string_view::npos) return IoFileNotFound;
    char path[RecordFileNameLimit + 1];
    std::memcpy(path, name.data(), name.size());
    path[name.size()] = '\0';

    // Without O_NONBLOCK a pipe of that name would hold the open until a
    // writer came; it is refused below like every file that is not plain.
    const int descriptor = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return OpenFailureCode(errno);
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return IoAccessDenied;
    }
    const int flags = fcntl(descriptor, F_GETFL);
    if (flags >= 0) fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    file.Descriptor = descriptor;
    file.RecordSize = recordSize;
    return 0;
}

static bool PlaceAt(const RecordFile& file, int64_t record)
{
    return lseek(file.Descriptor, off_t(record * file.RecordSize), SEEK_SET) >= 0;
}

int16_t SeekRecord(RecordFile& file, int64_t record)
{
    if (file.Descriptor < 0) return IoFileNotOpen;
    if (record < 0 || record > INT64_MAX / file.RecordSize) return IoSeekFailed;
    if (!PlaceAt(file, record)) return IoSeekFailed;
    file.Position = record;
    return 0;
}

int16_t ReadRecord(RecordFile& file, uint8_t* buffer)
{
    if (file.Descriptor < 0) return IoFileNotOpen;
    size_t filled = 0;
    while (filled < file.RecordSize) {
        const ssize_t got = read(file.Descriptor, buffer + filled, file.RecordSize - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            PlaceAt(file, file.Position);
            return got < 0 ? IoReadFault : IoReadPastEnd;
        }
        filled += size_t(got);
    }
    file.Position++;
    return 0;
}

int16_t CloseRecordFile(RecordFile& file)
{
    if (file.Descriptor < 0) return IoFileNotOpen;
    // The file was only read, so a close that reports an error has lost
    // nothing; the descriptor is gone either way.
    close(file.Descriptor);
    file = RecordFile{};
    return 0;
}
