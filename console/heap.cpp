#include "console/heap.h"

#include <cstring>

#include "console/console.h"

constexpr size_t HeapNoBlock = SIZE_MAX;

// A block freed out of order keeps its place in the list inside its own first
// bytes, so remembering it costs no memory of its own.
struct FreeBlockLink {
    size_t Next;
    size_t Size;
};
static_assert(sizeof(FreeBlockLink) <= HeapGranule);

struct HeapRecord {
    size_t Capacity = HeapDefaultSize;
    size_t Top = 0;
    size_t FreeList = HeapNoBlock;  // offset of the first block freed out of order
};

alignas(HeapGranule) static uint8_t HeapArena[HeapDefaultSize];
static HeapRecord Heap;

void ResetHeap(size_t size)
{
    Heap = HeapRecord{};
    Heap.Capacity = (size < HeapDefaultSize ? size : HeapDefaultSize) / HeapGranule * HeapGranule;
}

static FreeBlockLink LinkAt(size_t offset)
{
    FreeBlockLink link;
    std::memcpy(&link, &HeapArena[offset], sizeof link);
    return link;
}

static void SetLink(size_t offset, FreeBlockLink link) { std::memcpy(&HeapArena[offset], &link, sizeof link); }

// Unlinks the first listed block that satisfies matches; false when none does.
template <typename Predicate>
static bool UnlinkFreeBlock(Predicate matches)
{
    size_t previous = HeapNoBlock;
    for (size_t offset = Heap.FreeList; offset != HeapNoBlock; offset = LinkAt(offset).Next) {
        const FreeBlockLink link = LinkAt(offset);
        if (!matches(offset, link)) {
            previous = offset;
            continue;
        }
        if (previous == HeapNoBlock) {
            Heap.FreeList = link.Next;
        } else {
            SetLink(previous, FreeBlockLink{link.Next, LinkAt(previous).Size});
        }
        return true;
    }
    return false;
}

// Brings the top down past every freed block that ends on it.
static void DropFreedBlocksOnTop()
{
    for (;;) {
        size_t freedStart = 0;
        const bool dropped = UnlinkFreeBlock([&](size_t offset, FreeBlockLink link) {
            if (offset + link.Size != Heap.Top) return false;
            freedStart = offset;
            return true;
        });
        if (!dropped) return;
        Heap.Top = freedStart;
    }
}

// Callers make sure size is at most the arena's size, so this cannot overflow.
static size_t RoundedSize(size_t size)
{
    return size == 0 ? HeapGranule : (size + HeapGranule - 1) / HeapGranule * HeapGranule;
}

static bool IsListedFree(size_t start)
{
    for (size_t offset = Heap.FreeList; offset != HeapNoBlock; offset = LinkAt(offset).Next)
        if (offset == start) return true;
    return false;
}

void* GetMemory(size_t size)
{
    const size_t available = Heap.Capacity - Heap.Top;
    // Even an empty block takes a granule.
    if (size > available || RoundedSize(size) > available) RunError(RunErrorOutOfMemory);
    const size_t rounded = RoundedSize(size);
    void* block = &HeapArena[Heap.Top];
    Heap.Top += rounded;
    return block;
}

void FreeMemory(void* block, size_t size)
{
    if (block == nullptr) return;
    const uint8_t* start = static_cast<const uint8_t*>(block);
    if (start < HeapArena || start >= HeapArena + Heap.Top) return;
    const size_t offset = size_t(start - HeapArena);
    if (offset % HeapGranule != 0 || size > Heap.Top - offset) return;
    const size_t rounded = RoundedSize(size);
    if (rounded > Heap.Top - offset || IsListedFree(offset)) return;
    if (offset + rounded == Heap.Top) {
        Heap.Top = offset;
        DropFreedBlocksOnTop();
        return;
    }
    SetLink(offset, FreeBlockLink{Heap.FreeList, rounded});
    Heap.FreeList = offset;
}

HeapMark MarkHeap() { return HeapMark{Heap.Top}; }

void ReleaseHeap(HeapMark mark)
{
    if (mark.Top > Heap.Top) return;
    Heap.Top = mark.Top;
    while (UnlinkFreeBlock([](size_t offset, FreeBlockLink) { return offset >= Heap.Top; })) {
    }
    DropFreedBlocksOnTop();
}

size_t HeapFree() { return Heap.Capacity - Heap.Top; }
