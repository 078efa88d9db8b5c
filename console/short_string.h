#pragma once
// Short strings: a length byte followed by the characters, as every text of the
// system is stored. A string declared for at most n characters occupies n + 1
// bytes, so record layouts built from them keep their byte sizes.

#include <cstdint>
#include <cstring>
#include <string_view>

template <int MaxChars>
struct BoundedString {
    static_assert(MaxChars >= 1 && MaxChars <= 255);
    uint8_t Length = 0;
    uint8_t Chars[MaxChars] = {};

    // Positions in a string are 1-based.
    uint8_t& operator[](int position) { return Chars[position - 1]; }
    uint8_t operator[](int position) const { return Chars[position - 1]; }
};

using ShortString = BoundedString<255>;

// A length byte above the string's room, as a damaged record may hold, is
// taken as the room: nothing is ever read past the string.
template <int MaxChars>
std::string_view TextOf(const BoundedString<MaxChars>& source)
{
    const size_t length = source.Length < MaxChars ? source.Length : size_t(MaxChars);
    return {reinterpret_cast<const char*>(source.Chars), length};
}

// Stores text into target, keeping at most MaxChars characters.
template <int MaxChars>
void AssignText(BoundedString<MaxChars>& target, std::string_view text)
{
    const size_t kept = text.size() < size_t(MaxChars) ? text.size() : size_t(MaxChars);
    if (kept > 0) std::memmove(target.Chars, text.data(), kept);
    target.Length = uint8_t(kept);
}

template <int MaxChars = 255>
BoundedString<MaxChars> MakeString(std::string_view text)
{
    BoundedString<MaxChars> result;
    AssignText(result, text);
    return result;
}
