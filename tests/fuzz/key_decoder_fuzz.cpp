// The key decoder fed arbitrary bytes cut into arbitrary reads at arbitrary
// times. An input is a count n (its first byte, modulo 16; bit 4 of it tells
// the decoder the terminal uses the keyboard protocol, bit 5 that an answer
// to the session's question is awaited), then n pairs of bytes (length of a
// read, time step before it) used in turn, then the bytes the terminal sends.
//
// Checked: every key is well formed; Pending stays within its cap; a timeout
// call leaves nothing overdue, and long after leaves nothing but an awaited
// answer begun; Escape comes out of a single read only where
// an ESC is followed by a byte that starts no sequence or ends a CSI ... u
// report; and reads arriving
// within the Escape timeout decode exactly as the whole input does, whether
// cut as the input says or into single bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/host/terminal/key_decoder.h"

constexpr int64_t FuzzStartMs = 1000000;
constexpr int64_t FuzzLongAfterMs = 1000000000;
constexpr uint8_t FuzzEscape = 0x1B;

struct FuzzInput {
    std::string_view Plan;   // pairs of (read length, time step)
    std::string_view Bytes;  // what the terminal sends
    bool Protocol = false;   // the keyboard protocol is on
    bool Awaited = false;    // an answer is awaited
};

static FuzzInput SplitInput(const uint8_t* data, size_t size)
{
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    if (all.empty()) return FuzzInput{};
    const size_t planSize = std::min(size_t(uint8_t(all[0]) % 16) * 2, all.size() - 1);
    return FuzzInput{all.substr(1, planSize & ~size_t(1)), all.substr(1 + planSize), (uint8_t(all[0]) & 0x10) != 0,
                     (uint8_t(all[0]) & 0x20) != 0};
}

static KeyDecoder NewDecoder(const FuzzInput& input)
{
    KeyDecoder decoder;
    decoder.KeyboardProtocol = input.Protocol;
    decoder.AnswerAwaited = input.Awaited;
    decoder.AnswerAskedMs = FuzzStartMs;
    return decoder;
}

[[noreturn]] static void Fail(const char* what, std::string_view bytes)
{
    std::fprintf(stderr, "key decoder: %s\ninput bytes:", what);
    for (const char c : bytes) std::fprintf(stderr, " %02X", unsigned(uint8_t(c)));
    std::fprintf(stderr, "\n");
    std::abort();
}

static void Check(bool holds, const char* what, std::string_view bytes)
{
    if (!holds) Fail(what, bytes);
}

// An answer begun, ESC [ ?, which an awaited answer's end is waited for
// whatever the time.
static bool WaitsForAnAnswersEnd(const KeyDecoder& decoder)
{
    const std::string& pending = decoder.Pending;
    return decoder.AnswerAwaited && pending.size() >= 3 && uint8_t(pending[0]) == FuzzEscape && pending[1] == '[' &&
           pending[2] == '?';
}

static void CheckDecoder(const KeyDecoder& decoder, const std::vector<DecodedKey>& keys, std::string_view bytes)
{
    Check(decoder.Pending.size() <= KeyPendingCapBytes, "Pending outgrew its cap", bytes);
    const bool timed = (!decoder.Pending.empty() && !WaitsForAnAnswersEnd(decoder)) ||
                       (decoder.InPaste && decoder.PasteCtrlC);
    Check(timed == (KeyDecoderDeadline(decoder) >= 0), "the deadline disagrees with what waits", bytes);
    for (const DecodedKey& key : keys) {
        if (key.Answer != AnswerNone) {
            Check(key.Code == 0 && key.Scan == 0, "an answer that is a key too", bytes);
            continue;
        }
        Check(key.Code != 0 || KeyScanKnown(key.Scan), "an extended key with a scan code the decoder does not know",
              bytes);
        Check(key.Code == 0 || key.Scan == 0, "a plain key with a scan code", bytes);
    }
}

// ESC [ parameters u, the keyboard protocol's report, which may be Escape.
static bool IsReportAt(std::string_view bytes, size_t at)
{
    if (at + 2 >= bytes.size() || bytes[at + 1] != '[') return false;
    size_t end = at + 2;
    while (end < bytes.size() && uint8_t(bytes[end]) >= 0x30 && uint8_t(bytes[end]) <= 0x3F) ++end;
    return end < bytes.size() && bytes[end] == 'u';
}

// ESC ESC, ESC and a control byte, ESC and a space, ESC and a byte above
// ASCII, a report: the only places where a single read may give Escape.
static size_t EscapesAllowedInOneRead(std::string_view bytes)
{
    size_t allowed = 0;
    for (size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (uint8_t(bytes[i]) != FuzzEscape) continue;
        const auto next = uint8_t(bytes[i + 1]);
        if (next < 0x20 || next == ' ' || next >= 0x80 || IsReportAt(bytes, i)) ++allowed;
    }
    return allowed;
}

static bool SameKeys(const std::vector<DecodedKey>& a, const std::vector<DecodedKey>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].Code != b[i].Code || a[i].Scan != b[i].Scan || a[i].Answer != b[i].Answer) return false;
    }
    return true;
}

static std::vector<DecodedKey> DecodeWhole(const FuzzInput& input)
{
    const std::string_view bytes = input.Bytes;
    KeyDecoder decoder = NewDecoder(input);
    std::vector<DecodedKey> keys;
    DecodeKeyBytes(decoder, bytes, FuzzStartMs, keys);
    CheckDecoder(decoder, keys, bytes);
    size_t escapes = 0;
    for (const DecodedKey& key : keys) escapes += key.Code == FuzzEscape ? 1 : 0;
    Check(escapes <= EscapesAllowedInOneRead(bytes), "Escape leaked out of an unfinished sequence", bytes);
    const size_t before = keys.size();
    DecodeKeyTimeout(decoder, FuzzLongAfterMs, keys);
    // A stalled paste's Ctrl-C, and what was pending.
    Check(keys.size() - before <= 2, "a timeout gave more than two keys", bytes);
    Check(decoder.Pending.empty() || WaitsForAnAnswersEnd(decoder), "a timeout long after left bytes pending", bytes);
    CheckDecoder(decoder, keys, bytes);
    return keys;
}

// Cuts bytes into reads as the plan says; the time steps, scaled by scale,
// are clamped to stay below maxSpanMs in all.
static std::vector<DecodedKey> DecodeInReads(const FuzzInput& input, int64_t scale, int64_t maxSpanMs)
{
    KeyDecoder decoder = NewDecoder(input);
    std::vector<DecodedKey> keys;
    const std::string_view bytes = input.Bytes;
    const size_t pairs = input.Plan.size() / 2;
    int64_t spanMs = 0;
    size_t at = 0;
    size_t emptyReads = 0;
    for (size_t turn = 0; at < bytes.size(); ++turn) {
        size_t length = bytes.size() - at;
        if (pairs > 0) {
            const size_t pair = turn % pairs;
            length = std::min(length, size_t(uint8_t(input.Plan[pair * 2]) % 17));
            spanMs = std::min(spanMs + int64_t(uint8_t(input.Plan[pair * 2 + 1])) * scale, maxSpanMs);
            emptyReads = length == 0 ? emptyReads + 1 : 0;
            if (emptyReads > pairs) length = bytes.size() - at;
        }
        const int64_t nowMs = FuzzStartMs + spanMs;
        DecodeKeyBytes(decoder, bytes.substr(at, length), nowMs, keys);
        CheckDecoder(decoder, keys, bytes);
        at += length;
        DecodeKeyTimeout(decoder, nowMs, keys);
        CheckDecoder(decoder, keys, bytes);
        Check(KeyDecoderDeadline(decoder) < 0 || KeyDecoderDeadline(decoder) > nowMs, "a timeout left something overdue",
              bytes);
    }
    DecodeKeyTimeout(decoder, FuzzLongAfterMs, keys);
    Check(decoder.Pending.empty() || WaitsForAnAnswersEnd(decoder), "a timeout long after left bytes pending", bytes);
    CheckDecoder(decoder, keys, bytes);
    return keys;
}

static std::vector<DecodedKey> DecodeByteByByte(const FuzzInput& input)
{
    const std::string_view bytes = input.Bytes;
    KeyDecoder decoder = NewDecoder(input);
    std::vector<DecodedKey> keys;
    for (const char& c : bytes) DecodeKeyBytes(decoder, std::string_view(&c, 1), FuzzStartMs, keys);
    DecodeKeyTimeout(decoder, FuzzLongAfterMs, keys);
    CheckDecoder(decoder, keys, bytes);
    return keys;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const FuzzInput input = SplitInput(data, size);
    const std::vector<DecodedKey> whole = DecodeWhole(input);
    const std::vector<DecodedKey> quick = DecodeInReads(input, 1, KeyEscapeTimeoutMs - 1);
    Check(SameKeys(whole, quick), "reads within the Escape timeout decode differently from the whole", input.Bytes);
    Check(SameKeys(whole, DecodeByteByByte(input)), "single-byte reads decode differently from the whole",
          input.Bytes);
    DecodeInReads(input, 3, FuzzLongAfterMs);
    return 0;
}
