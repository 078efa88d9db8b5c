#pragma once
// The record data the comment facilities work on. It belongs to the
// record-keeping application the toolkit serves: the application fills it,
// the facilities read it and write only into the comment block.

#include <cstdint>

#include "console/short_string.h"

constexpr int CommentPageCount = 2;
constexpr int CommentLinesPerPage = 21;
constexpr int CommentSlotCount = CommentPageCount * CommentLinesPerPage;
constexpr int CommentLineLength = 80;

using CommentLine = BoundedString<CommentLineLength>;  // 81 bytes

// Two pages of 21 lines; also seen as 42 consecutive line slots, slots 1 to
// 21 being page 1.
struct CommentBlock {
    CommentLine Pages[CommentPageCount][CommentLinesPerPage];
};
static_assert(sizeof(CommentBlock) == 3402);

// Line lineNumber (1..21) of page pageNumber (1..2).
inline CommentLine& CommentLineAt(CommentBlock& block, int pageNumber, int lineNumber)
{
    return block.Pages[pageNumber - 1][lineNumber - 1];
}
// Slot 1..42.
inline CommentLine& CommentSlot(CommentBlock& block, int slot)
{
    return CommentLineAt(block, (slot - 1) / CommentLinesPerPage + 1, (slot - 1) % CommentLinesPerPage + 1);
}

// Room for 24 strings of up to 255 characters; only the first, the record's
// title, is read here.
struct RecordFieldsEntry {
    ShortString Strings[24];
};
static_assert(sizeof(RecordFieldsEntry) == 6144);

constexpr int SearchTermFirst = 98;
constexpr int SearchTermLast = 123;
constexpr int ClipboardLineCount = 42;

struct RecordDataRecord {
    int8_t CurrentRecord = 0;                // the record the application is working on
    CommentBlock* CommentBuffer = nullptr;   // the comment pages of the record being worked on
    ShortString RecordNames[256];            // by record number, -128..127
    RecordFieldsEntry RecordFields[256];     // by record number, -128..127
    ShortString SearchTerms[SearchTermLast - SearchTermFirst + 1];  // entries 98..123
    int8_t SearchTermCount = 0;              // the last entry in use; below 98: none
    CommentLine Clipboard[ClipboardLineCount];  // lines 1..42
    uint8_t ClipboardCount = 0;              // 0: no clipboard
};

extern RecordDataRecord RecordData;

inline int8_t& CurrentRecord = RecordData.CurrentRecord;
inline CommentBlock*& CommentBuffer = RecordData.CommentBuffer;
inline int8_t& SearchTermCount = RecordData.SearchTermCount;
inline uint8_t& ClipboardCount = RecordData.ClipboardCount;

inline ShortString& RecordName(int8_t recordNumber) { return RecordData.RecordNames[uint8_t(recordNumber)]; }
inline ShortString& RecordTitle(int8_t recordNumber) { return RecordData.RecordFields[uint8_t(recordNumber)].Strings[0]; }
// Entry k, 98..123.
inline ShortString& SearchTerm(int k) { return RecordData.SearchTerms[k - SearchTermFirst]; }
// Line i, 1..42.
inline CommentLine& ClipboardLine(int i) { return RecordData.Clipboard[i - 1]; }

void ResetRecordData();
