#pragma once
// Dynamic memory with a mark and a release: blocks come from one arena, a
// mark notes how far it is in use, and releasing to a mark gives back every
// block taken since. Exhausted memory is a fatal run-time error (203).

#include <cstddef>
#include <cstdint>

struct HeapMark {
    size_t Top = 0;
};

// The arena the program starts with, and the most a test can ask for.
constexpr size_t HeapDefaultSize = 256 * 1024;
// Every block starts on this boundary and takes a multiple of it.
constexpr size_t HeapGranule = 16;

// A block of size bytes taken from the top of the arena; ends the program
// with run-time error 203 when the arena cannot supply it.
void* GetMemory(size_t size);
// Gives back a block with the size it was taken with. The top of the arena
// comes down when the block is the top one, and then past every block freed
// earlier that is now on top; a block freed out of order waits until that
// happens. Null, a pointer outside the part in use and a block already given
// back are ignored.
void FreeMemory(void* block, size_t size);
HeapMark MarkHeap();
// Gives back every block taken since the mark, freed or not.
void ReleaseHeap(HeapMark mark);
// Bytes still free at the top of the arena.
size_t HeapFree();

// For tests: an empty arena of the given size, at most HeapDefaultSize.
void ResetHeap(size_t size = HeapDefaultSize);
