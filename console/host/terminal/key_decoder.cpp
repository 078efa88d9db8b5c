#include "console/host/terminal/key_decoder.h"

#include <algorithm>

#include "console/host/key_codes.h"
#include "console/host/glyphs.h"
#include "console/host/terminal/key_protocol.h"
#include "console/host/key_sequences.h"

constexpr uint8_t ByteEscape = 0x1B;
constexpr uint8_t ByteBell = 0x07;
constexpr int SequenceParamsMax = 4;
constexpr int SequenceParamDefault = -1;
constexpr int SequenceParamLimit = 100000;

enum SequenceMeaning {
    SequenceNothing,
    SequenceKey,
    SequencePasteStart,
    SequencePasteEnd,
    SequenceAnswer,
};

struct SequenceParams {
    int Values[SequenceParamsMax] = {};
    int SubValues[SequenceParamsMax] = {};  // the first sub-parameter after a colon, or the default
    int Count = 0;
};

static void FeedByte(KeyDecoder& decoder, uint8_t byte, int64_t nowMs, std::vector<DecodedKey>& keys);

// Every key leaves through here, so a paste can hold back what is not text.
static void Emit(KeyDecoder& decoder, DecodedKey key, std::vector<DecodedKey>& keys)
{
    decoder.PasteAfterCr = false;
    if (decoder.InPaste) {
        if (key.Code == KeyCtrlC && key.Scan == 0) decoder.PasteCtrlC = true;
        const bool text = key.Code == KeyTab || key.Code == KeyEnter || TypedByteIsKey(key.Code);
        if (!text) return;
        key.Pasted = true;
    }
    keys.push_back(key);
}

static void EmitCode(KeyDecoder& decoder, uint8_t code, std::vector<DecodedKey>& keys)
{
    Emit(decoder, DecodedKey{code, 0}, keys);
}

static void EmitScan(KeyDecoder& decoder, uint8_t scan, std::vector<DecodedKey>& keys)
{
    Emit(decoder, DecodedKey{0, scan}, keys);
}

static void ClearPending(KeyDecoder& decoder)
{
    decoder.Pending.clear();
    decoder.Overlong = false;
}

static void StartPending(KeyDecoder& decoder, uint8_t byte, int64_t nowMs)
{
    decoder.Pending.assign(1, char(byte));
    decoder.Overlong = false;
    decoder.PendingSinceMs = nowMs;
}

// Past the cap the newest byte takes the last place, so an overlong
// sequence still shows how it ended.
static void AppendPending(KeyDecoder& decoder, uint8_t byte)
{
    if (decoder.Pending.size() < KeyPendingCapBytes) {
        decoder.Pending.push_back(char(byte));
        return;
    }
    decoder.Pending.back() = char(byte);
    decoder.Overlong = true;
}

static const KeySequence* FindExtra(const KeyDecoder& decoder, std::string_view bytes)
{
    for (const KeySequence& sequence : decoder.Extra) {
        if (sequence.Bytes == bytes) return &sequence;
    }
    return nullptr;
}

static void FeedUtf8(KeyDecoder& decoder, uint8_t byte, int64_t nowMs, std::vector<DecodedKey>& keys)
{
    const uint8_t lead = uint8_t(decoder.Pending[0]);
    if (!Utf8ContinuationFits(lead, decoder.Pending.size(), byte)) {
        ClearPending(decoder);
        FeedByte(decoder, byte, nowMs, keys);
        return;
    }
    decoder.Pending.push_back(char(byte));
    const int length = Utf8Length(lead);
    if (int(decoder.Pending.size()) < length) return;
    char32_t codePoint = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) codePoint = (codePoint << 6) | (uint8_t(decoder.Pending[size_t(i)]) & 0x3F);
    ClearPending(decoder);
    const int code = TypedKeyByte(codePoint);
    if (code >= 0) EmitCode(decoder, uint8_t(code), keys);
}

static void FeedGroundByte(KeyDecoder& decoder, uint8_t byte, int64_t nowMs, std::vector<DecodedKey>& keys)
{
    if (byte == ByteEscape || Utf8Length(byte) > 0) {
        StartPending(decoder, byte, nowMs);
        return;
    }
    if (byte >= 0x80) return;
    if (decoder.InPaste) {
        if (byte == '\r') {
            EmitCode(decoder, KeyEnter, keys);
            decoder.PasteAfterCr = true;
        } else if (byte == '\n') {
            if (!decoder.PasteAfterCr) EmitCode(decoder, KeyEnter, keys);
            decoder.PasteAfterCr = false;
        } else {
            EmitCode(decoder, byte, keys);
        }
        return;
    }
    if (byte == 0) return;
    EmitCode(decoder, byte == 0x7F ? KeyBackspace : byte, keys);
}

// A sequence broken off by a byte that cannot belong to it. ESC and an
// introducer alone are what the terminal sends for that Alt key.
static void Abandon(KeyDecoder& decoder, uint8_t byte, int64_t nowMs, std::vector<DecodedKey>& keys)
{
    if (decoder.Pending.size() == 2 && !decoder.Overlong)
        EmitScan(decoder, AltKeyScan(uint8_t(decoder.Pending[1])), keys);
    ClearPending(decoder);
    FeedByte(decoder, byte, nowMs, keys);
}

static bool IsIntroducer(uint8_t byte) { return byte == '[' || byte == 'O' || byte == ']' || byte == 'P'; }

static void FeedAfterEscape(KeyDecoder& decoder, uint8_t byte, int64_t nowMs, std::vector<DecodedKey>& keys)
{
    if (byte == ByteEscape) {
        EmitCode(decoder, ByteEscape, keys);
        decoder.PendingSinceMs = nowMs;
        return;
    }
    if (IsIntroducer(byte)) {
        decoder.Pending.push_back(char(byte));
        return;
    }
    ClearPending(decoder);
    if (const uint8_t scan = AltKeyScan(byte)) {
        EmitScan(decoder, scan, keys);
        return;
    }
    const char pair[2] = {char(ByteEscape), char(byte)};
    if (const KeySequence* extra = FindExtra(decoder, std::string_view(pair, 2))) {
        EmitScan(decoder, extra->Scan, keys);
        return;
    }
    EmitCode(decoder, ByteEscape, keys);
    FeedByte(decoder, byte, nowMs, keys);
}

static int AddDigit(int value, char digit) { return std::min(std::max(value, 0) * 10 + (digit - '0'), SequenceParamLimit); }

static bool ParseParams(std::string_view body, SequenceParams& params)
{
    params.Count = 0;
    if (body.empty()) return true;
    int value = SequenceParamDefault;
    int subValue = SequenceParamDefault;
    int subParams = 0;
    for (const char c : body) {
        if (c >= '0' && c <= '9') {
            if (subParams == 0) value = AddDigit(value, c);
            if (subParams == 1) subValue = AddDigit(subValue, c);
        } else if (c == ':') {
            ++subParams;
        } else if (c == ';' && params.Count + 1 < SequenceParamsMax) {
            params.SubValues[params.Count] = subValue;
            params.Values[params.Count++] = value;
            value = subValue = SequenceParamDefault;
            subParams = 0;
        } else {
            return false;
        }
    }
    params.SubValues[params.Count] = subValue;
    params.Values[params.Count++] = value;
    return true;
}

// Caps Lock and Num Lock, which the keyboard protocol reports with the keys.
constexpr int KeyModifierLocks = 64 | 128;

static bool ModifiersOf(int param, int& modifiers)
{
    if (param == SequenceParamDefault || param == 0) param = 1;
    if (param > 256) return false;
    modifiers = (param - 1) & ~KeyModifierLocks;
    return modifiers < 16;
}

static SequenceMeaning ProtocolReport(const SequenceParams& params, DecodedKey& key)
{
    if (params.Count < 1 || params.Count > 3) return SequenceNothing;
    int modifiers = 0;
    if (params.Count >= 2 && !ModifiersOf(params.Values[1], modifiers)) return SequenceNothing;
    const int event = params.Count >= 2 ? params.SubValues[1] : SequenceParamDefault;
    return ProtocolKey(params.Values[0], modifiers, event, key) ? SequenceKey : SequenceNothing;
}

// ESC [ A, ESC O A, ESC [ 1 ; 5 A, and the older ESC [ 5 A and ESC O 5 A.
static bool LetterKey(const SequenceParams& params, char final, DecodedKey& key)
{
    const KeyName name = KeyNameOfLetter(final);
    if (name == KeyNameNone || params.Count > 2) return false;
    int modifiers = 0;
    if (params.Count == 1 && !ModifiersOf(params.Values[0], modifiers)) return false;
    if (params.Count == 2) {
        const int first = params.Values[0];
        if (first != SequenceParamDefault && first != 1) return false;
        if (!ModifiersOf(params.Values[1], modifiers)) return false;
    }
    key = DecodedKey{0, KeyScanWithModifiers(name, modifiers)};
    return true;
}

static KeyName ArrowOfLowerLetter(char final)
{
    switch (final) {
    case 'a': return KeyNameUp;
    case 'b': return KeyNameDown;
    case 'c': return KeyNameRight;
    case 'd': return KeyNameLeft;
    default: return KeyNameNone;
    }
}

static SequenceMeaning CsiMeaning(const SequenceParams& params, char final, bool protocol, DecodedKey& key)
{
    if (final == 'u') return ProtocolReport(params, key);
    if (final == '~' || final == '^' || final == '@' || final == '$') {
        if (params.Count < 1 || params.Count > (final == '~' ? 2 : 1)) return SequenceNothing;
        const int number = params.Values[0];
        if (final == '~' && params.Count == 1 && number == 200) return SequencePasteStart;
        if (final == '~' && params.Count == 1 && number == 201) return SequencePasteEnd;
        const KeyName name = KeyNameOfNumber(number);
        if (name == KeyNameNone) return SequenceNothing;
        int modifiers = 0;
        if (final == '^') modifiers = KeyModifierCtrl;
        if (final == '@') modifiers = KeyModifierCtrl | KeyModifierShift;
        if (final == '$') modifiers = KeyModifierShift;
        if (params.Count == 2 && !ModifiersOf(params.Values[1], modifiers)) return SequenceNothing;
        key = DecodedKey{0, KeyScanWithModifiers(name, modifiers)};
        return SequenceKey;
    }
    if (params.Count == 0 && ArrowOfLowerLetter(final) != KeyNameNone) {
        key = DecodedKey{0, KeyScanWithModifiers(ArrowOfLowerLetter(final), KeyModifierShift)};
        return SequenceKey;
    }
    if (final == 'Z' && params.Count == 0) {
        key = DecodedKey{0, ScanShiftTab};
        return SequenceKey;
    }
    // Outside the keyboard protocol only the modified F1..F4 end a CSI with
    // P..S; ESC [ P alone is F4 on the FreeBSD console, which its terminfo
    // description supplies.
    if (params.Count == 0 && final >= 'P' && final <= 'S') {
        if (!protocol) return SequenceNothing;
        key = DecodedKey{0, KeyScanWithModifiers(KeyName(KeyNameF1 + (final - 'P')), 0)};
        return SequenceKey;
    }
    return LetterKey(params, final, key) ? SequenceKey : SequenceNothing;
}

static SequenceMeaning Ss3Meaning(const SequenceParams& params, char final, DecodedKey& key)
{
    if (params.Count == 0 && ArrowOfLowerLetter(final) != KeyNameNone) {
        key = DecodedKey{0, KeyScanWithModifiers(ArrowOfLowerLetter(final), KeyModifierCtrl)};
        return SequenceKey;
    }
    if (params.Count == 0 && KeypadByteOf(final) != 0) {
        key = DecodedKey{KeypadByteOf(final), 0};
        return SequenceKey;
    }
    return LetterKey(params, final, key) ? SequenceKey : SequenceNothing;
}

// CSI ? flags u and CSI ? attributes c; any other CSI ? is nothing.
static SequenceMeaning AnswerOf(char final, DecodedKey& key)
{
    if (final != 'u' && final != 'c') return SequenceNothing;
    key = DecodedKey{0, 0, final == 'u' ? AnswerKeyboardFlags : AnswerDeviceAttributes};
    return SequenceAnswer;
}

static SequenceMeaning SequenceMeaningOf(std::string_view sequence, bool protocol, DecodedKey& key)
{
    const char final = sequence.back();
    const std::string_view body = sequence.substr(2, sequence.size() - 3);
    if (sequence[1] == '[' && !body.empty() && body[0] == '?') return AnswerOf(final, key);
    if (sequence[1] == '[' && !body.empty() && body[0] == '[') {
        if (body.size() != 1 || final < 'A' || final > 'E') return SequenceNothing;
        key = DecodedKey{0, KeyScanWithModifiers(KeyName(KeyNameF1 + (final - 'A')), 0)};
        return SequenceKey;
    }
    SequenceParams params;
    if (!ParseParams(body, params)) return SequenceNothing;
    return sequence[1] == 'O' ? Ss3Meaning(params, final, key) : CsiMeaning(params, final, protocol, key);
}

// Device attributes can run past the cap (xterm lists a dozen); only their
// start and their final byte are needed to know them.
static bool IsOverlongAttributes(const std::string& pending)
{
    return pending.size() > 3 && pending[1] == '[' && pending[2] == '?' && pending.back() == 'c';
}

static void CompleteSequence(KeyDecoder& decoder, std::vector<DecodedKey>& keys)
{
    if (decoder.Overlong) {
        if (IsOverlongAttributes(decoder.Pending))
            keys.push_back(DecodedKey{0, 0, AnswerDeviceAttributes});
        ClearPending(decoder);
        return;
    }
    const std::string sequence = decoder.Pending;
    ClearPending(decoder);
    DecodedKey key;
    switch (SequenceMeaningOf(sequence, decoder.KeyboardProtocol, key)) {
    case SequenceKey:
        Emit(decoder, key, keys);
        break;
    case SequenceAnswer:
        keys.push_back(key);
        break;
    case SequencePasteStart:
        decoder.InPaste = true;
        decoder.PasteAfterCr = false;
        break;
    case SequencePasteEnd:
        // A Ctrl-C in it was pasted text.
        decoder.InPaste = false;
        decoder.PasteCtrlC = false;
        break;
    case SequenceNothing:
        if (const KeySequence* extra = FindExtra(decoder, sequence)) EmitScan(decoder, extra->Scan, keys);
        break;
    }
}

static bool IsFinalByte(uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }
static bool IsParamOrIntermediate(uint8_t byte) { return byte >= 0x20 && byte <= 0x3F; }

// rxvt ends its shifted keys with '$' (ESC [ 2 $), which elsewhere is an
// intermediate byte; the numbers are at most two digits there.
static bool EndsRxvtShiftForm(const std::string& pending)
{
    if (pending.size() < 3 || pending.size() > 4) return false;
    return std::all_of(pending.begin() + 2, pending.end(), [](char c) { return c >= '0' && c <= '9'; });
}

static void FeedCsi(KeyDecoder& decoder, uint8_t byte, int64_t nowMs, std::vector<DecodedKey>& keys)
{
    const std::string& pending = decoder.Pending;
    // The Linux console's F1..F5 are ESC [ [ A .. ESC [ [ E.
    if (pending.size() == 2 && byte == '[') {
        decoder.Pending.push_back(char(byte));
        return;
    }
    if (pending.size() == 3 && pending[2] == '[') {
        if (!IsFinalByte(byte)) {
            Abandon(decoder, byte, nowMs, keys);
            return;
        }
        decoder.Pending.push_back(char(byte));
        CompleteSequence(decoder, keys);
        return;
    }
    if (IsFinalByte(byte) || (byte == '$' && EndsRxvtShiftForm(pending))) {
        AppendPending(decoder, byte);
        CompleteSequence(decoder, keys);
        return;
    }
    if (IsParamOrIntermediate(byte)) {
        AppendPending(decoder, byte);
        return;
    }
    Abandon(decoder, byte, nowMs, keys);
}

static void FeedSs3(KeyDecoder& decoder, uint8_t byte, int64_t nowMs, std::vector<DecodedKey>& keys)
{
    if (byte >= 0x30 && byte <= 0x3F) {
        AppendPending(decoder, byte);
        return;
    }
    if (byte >= 0x20 && byte <= 0x7E) {
        AppendPending(decoder, byte);
        CompleteSequence(decoder, keys);
        return;
    }
    Abandon(decoder, byte, nowMs, keys);
}

// OSC (ESC ] ... BEL or ESC \) and DCS (ESC P ... ESC \): only the two bytes
// that open the string and its last byte are kept, which is all it takes to
// see its end. A DCS needs a parameter byte after ESC P, because ESC P alone
// is Alt-P.
static void FeedString(KeyDecoder& decoder, uint8_t byte, int64_t nowMs, std::vector<DecodedKey>& keys)
{
    // A string whose end was lost must not swallow Ctrl-Break.
    if (byte == KeyCtrlC) {
        ClearPending(decoder);
        FeedByte(decoder, byte, nowMs, keys);
        return;
    }
    const bool osc = decoder.Pending[1] == ']';
    if (decoder.Pending.size() == 3 && uint8_t(decoder.Pending[2]) == ByteEscape) {
        if (byte == '\\') {
            ClearPending(decoder);
            return;
        }
        StartPending(decoder, ByteEscape, nowMs);
        FeedAfterEscape(decoder, byte, nowMs, keys);
        return;
    }
    if (decoder.Pending.size() == 2) {
        const bool opens = osc ? (byte >= 0x20 || byte == ByteBell || byte == ByteEscape) : IsParamOrIntermediate(byte);
        if (!opens) {
            Abandon(decoder, byte, nowMs, keys);
            return;
        }
    }
    if (osc && byte == ByteBell) {
        ClearPending(decoder);
        return;
    }
    decoder.Pending.resize(2);
    decoder.Pending.push_back(char(byte));
}

// What a pending sequence is once its window has passed: a bare Escape the
// key 27, a lone ESC [, ESC O, ESC ] or ESC P its Alt key, anything else
// nothing.
static void SettlePending(KeyDecoder& decoder, std::vector<DecodedKey>& keys)
{
    const bool escape = uint8_t(decoder.Pending[0]) == ByteEscape;
    if (escape && decoder.Pending.size() == 1) EmitCode(decoder, ByteEscape, keys);
    if (escape && decoder.Pending.size() == 2 && !decoder.Overlong)
        EmitScan(decoder, AltKeyScan(uint8_t(decoder.Pending[1])), keys);
    ClearPending(decoder);
}

static int64_t OwnDeadline(const KeyDecoder& decoder)
{
    const bool bareEscape = decoder.Pending.size() == 1 && uint8_t(decoder.Pending[0]) == ByteEscape;
    return decoder.PendingSinceMs + (bareEscape ? KeyEscapeTimeoutMs : KeySequenceTimeoutMs);
}

// ESC and ESC [ may begin an answer; ESC [ ? begins nothing else.
static bool MayBeginAnswer(const std::string& pending)
{
    return uint8_t(pending[0]) == ByteEscape && (pending.size() == 1 || (pending.size() == 2 && pending[1] == '['));
}

static bool AnswerBegun(const std::string& pending)
{
    return pending.size() >= 3 && uint8_t(pending[0]) == ByteEscape && pending[1] == '[' && pending[2] == '?';
}

static int64_t PendingDeadline(const KeyDecoder& decoder)
{
    if (decoder.Pending.empty()) return -1;
    if (!decoder.AnswerAwaited) return OwnDeadline(decoder);
    if (AnswerBegun(decoder.Pending)) return -1;
    if (MayBeginAnswer(decoder.Pending))
        return std::max(OwnDeadline(decoder), decoder.AnswerAskedMs + KeyAnswerPatienceMs);
    return OwnDeadline(decoder);
}

// An ESC or ESC [ held past its own window for an answer that may be
// arriving, followed by a byte that does not go on to one, is what it would
// have been had it not been held: Escape then the byte, not Alt and the byte.
static void SettleHeldForAnswer(KeyDecoder& decoder, uint8_t byte, int64_t nowMs, std::vector<DecodedKey>& keys)
{
    const std::string& pending = decoder.Pending;
    if (pending.empty() || !MayBeginAnswer(pending) || nowMs < OwnDeadline(decoder)) return;
    const bool goesOn = pending.size() == 1 ? byte == '[' : byte == '?';
    if (!goesOn) SettlePending(decoder, keys);
}

static void FeedByte(KeyDecoder& decoder, uint8_t byte, int64_t nowMs, std::vector<DecodedKey>& keys)
{
    SettleHeldForAnswer(decoder, byte, nowMs, keys);
    if (decoder.Pending.empty()) {
        FeedGroundByte(decoder, byte, nowMs, keys);
        return;
    }
    if (uint8_t(decoder.Pending[0]) != ByteEscape) {
        FeedUtf8(decoder, byte, nowMs, keys);
        return;
    }
    if (decoder.Pending.size() == 1) {
        FeedAfterEscape(decoder, byte, nowMs, keys);
        return;
    }
    switch (decoder.Pending[1]) {
    case '[': FeedCsi(decoder, byte, nowMs, keys); break;
    case 'O': FeedSs3(decoder, byte, nowMs, keys); break;
    default: FeedString(decoder, byte, nowMs, keys); break;
    }
}

void AddKeySequence(KeyDecoder& decoder, std::string_view bytes, uint8_t scan)
{
    if (bytes.size() < 2 || bytes.size() > KeyPendingCapBytes) return;
    if (uint8_t(bytes[0]) != ByteEscape || !KeyScanKnown(scan)) return;
    if (FindExtra(decoder, bytes) != nullptr) return;
    decoder.Extra.push_back(KeySequence{std::string(bytes), scan});
}

static int64_t PasteGivenUpMs(const KeyDecoder& decoder) { return decoder.LastInputMs + KeyPasteIdleTimeoutMs; }

// A paste whose end marker was lost must not keep Escape and the arrows
// from the program for good, nor a Ctrl-C typed into it: that is Ctrl-Break.
static void GiveUpIdlePaste(KeyDecoder& decoder, int64_t nowMs, std::vector<DecodedKey>& keys)
{
    if (!decoder.InPaste || nowMs < PasteGivenUpMs(decoder)) return;
    decoder.InPaste = false;
    if (decoder.PasteCtrlC) keys.push_back(DecodedKey{KeyCtrlC, 0});
    decoder.PasteCtrlC = false;
}

void DecodeKeyBytes(KeyDecoder& decoder, std::string_view bytes, int64_t nowMs, std::vector<DecodedKey>& keys)
{
    DecodeKeyTimeout(decoder, nowMs, keys);
    if (bytes.empty()) return;
    decoder.LastInputMs = nowMs;
    for (const char c : bytes) FeedByte(decoder, uint8_t(c), nowMs, keys);
}

void DecodeKeyTimeout(KeyDecoder& decoder, int64_t nowMs, std::vector<DecodedKey>& keys)
{
    GiveUpIdlePaste(decoder, nowMs, keys);
    const int64_t deadlineMs = PendingDeadline(decoder);
    if (deadlineMs >= 0 && nowMs >= deadlineMs) SettlePending(decoder, keys);
}

int64_t KeyDecoderDeadline(const KeyDecoder& decoder)
{
    const int64_t pendingMs = PendingDeadline(decoder);
    if (!decoder.InPaste || !decoder.PasteCtrlC) return pendingMs;
    // The held Ctrl-C is a break once the paste is given up.
    return pendingMs < 0 ? PasteGivenUpMs(decoder) : std::min(pendingMs, PasteGivenUpMs(decoder));
}
