#pragma once
// What the key decoder's tests share: how decoded keys compare and print,
// the keys they expect, and a moment to start from.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/host/terminal/key_decoder.h"

inline bool operator==(const DecodedKey& a, const DecodedKey& b)
{
    return a.Code == b.Code && a.Scan == b.Scan && a.Answer == b.Answer && a.Pasted == b.Pasted;
}

inline void PrintTo(const DecodedKey& key, std::ostream* out)
{
    if (key.Answer != AnswerNone)
        *out << "answer " << int(key.Answer);
    else if (key.Code == 0)
        *out << "scan " << int(key.Scan);
    else
        *out << "code " << int(key.Code);
    if (key.Pasted) *out << " pasted";
}

using Keys = std::vector<DecodedKey>;

// An extended key, a plain one, a pasted one, an answer.
inline DecodedKey Ext(uint8_t scan) { return DecodedKey{0, scan}; }
inline DecodedKey Chr(uint8_t code) { return DecodedKey{code, 0}; }
inline DecodedKey Txt(uint8_t code) { return DecodedKey{code, 0, AnswerNone, true}; }
inline DecodedKey Ans(TerminalAnswer answer) { return DecodedKey{0, 0, answer}; }
inline const DecodedKey Flags = Ans(AnswerKeyboardFlags);
inline const DecodedKey Attributes = Ans(AnswerDeviceAttributes);

constexpr int64_t StartMs = 1000;
constexpr int64_t LongAfterMs = StartMs + 100000;

// The bytes with ESC and control bytes spelled out, for a failure's trace.
inline std::string Visible(std::string_view bytes)
{
    std::string shown;
    for (const char c : bytes) {
        const auto byte = uint8_t(c);
        if (byte == 0x1B) {
            shown += "\\e";
        } else if (byte >= 0x20 && byte < 0x7F) {
            shown += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            shown += hex;
        }
    }
    return shown;
}
