#include "toolkit/editor/string_utils.h"

#include <cstring>

#include "console/heap.h"

constexpr size_t ScratchStringBytes = 256;
static_assert(sizeof(ShortString) == ScratchStringBytes);

ShortString LowerCaseText(const ShortString& source)
{
    auto* scratch = static_cast<ShortString*>(GetMemory(ScratchStringBytes));
    std::memcpy(scratch, &source, ScratchStringBytes);
    for (int i = 1; i <= source.Length; ++i) {
        if (source[i] >= 'A' && source[i] <= '_') (*scratch)[i] = uint8_t(source[i] + 32);
    }
    ShortString result;
    std::memcpy(&result, scratch, ScratchStringBytes);
    FreeMemory(scratch, ScratchStringBytes);
    return result;
}

void TrimSpaces(ShortString& text)
{
    int first = 1;
    while (first <= text.Length && text[first] == ' ') ++first;
    int last = text.Length;
    while (last >= first && text[last] == ' ') --last;
    const int kept = last - first + 1;
    if (kept > 0 && first > 1) std::memmove(text.Chars, text.Chars + first - 1, size_t(kept));
    text.Length = uint8_t(kept > 0 ? kept : 0);
}
