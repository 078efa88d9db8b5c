#pragma once
// Files of fixed-length records, read only: open with a record size, seek to
// a record, read one record, close. Every step returns its outcome: 0 for
// success, otherwise the code of the failure.

#include <cstdint>
#include <string_view>

constexpr int16_t IoFileNotFound = 2;
constexpr int16_t IoTooManyOpenFiles = 4;
constexpr int16_t IoAccessDenied = 5;    // no permission, or not a plain file
constexpr int16_t IoInvalidAccess = 12;  // a record size of 0
constexpr int16_t IoSeekFailed = 25;     // a negative record, or one beyond any file's reach
constexpr int16_t IoReadFault = 30;      // the system could not read the file
constexpr int16_t IoReadPastEnd = 100;   // a record shorter than the record size
constexpr int16_t IoFileNotOpen = 103;

struct RecordFile {
    int Descriptor = -1;
    uint16_t RecordSize = 0;
    int64_t Position = 0;  // the next record to read, from 0
};

// Opens an existing file for reading, by a name without a directory, so it
// is looked for in the current directory. A file that is still open is
// closed first.
int16_t OpenRecordFile(RecordFile& file, std::string_view name, uint16_t recordSize);
// Only positions: a record beyond the end shows when it is read.
int16_t SeekRecord(RecordFile& file, int64_t record);
// Reads exactly one record into buffer (RecordSize bytes), and moves on to
// the next. Nothing outside those bytes is written; after a short record
// their contents are undefined and the position stays.
int16_t ReadRecord(RecordFile& file, uint8_t* buffer);
int16_t CloseRecordFile(RecordFile& file);
