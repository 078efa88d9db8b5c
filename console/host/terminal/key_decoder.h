#pragma once
// Turns the bytes a terminal sends into PC key bytes: a plain byte, or 0 and a
// scan code. Pure and table-driven: the state it keeps is the bytes of a
// sequence not yet complete and whether a paste is under way, and time comes
// in as an argument.
//
// Choices where a terminal and the PC keyboard disagree:
// - 10 outside a paste stays 10 (Ctrl-Enter on the PC); 127 and 8 are both
//   Backspace, 8; the byte 0 gives no key (0 starts an extended key).
// - Shift with a grey key gives the plain key, as on the PC; Ctrl and Alt give
//   the PC's own scan codes (Ctrl-Left 115, Alt-Up 152, Shift-F1 84, ...).
// - ESC followed at once by a character with a PC Alt key (letters in either
//   case, digits, punctuation) is that Alt key; by anything else, Escape and
//   then that byte.
// - A lone ESC [, ESC O, ESC ] or ESC P that goes no further is the Alt key it
//   is typed as (Alt-O is ESC O).
// - Typed characters whose code page 437 byte is a control code (the glyphs of
//   1..31 and 127) give no key: pasting an arrow must not type Ctrl-Z.
// - Inside a paste only text arrives: CR, LF and CR LF are each one Enter (13),
//   Tab stays, other control bytes and keys are dropped. A paste whose end
//   marker never comes is given up after KeyPasteIdleTimeoutMs of silence.
// - Ctrl-C (3) comes through at once inside a sequence or a string not
//   finished, which it ends. Inside a paste it is held: once the paste's end
//   marker comes it was pasted text, which like the paste's other control
//   bytes types nothing; a paste given up on its silence lets it through,
//   so Ctrl-Break still acts when a paste stalls.
// - The progressive keyboard protocol's reports (CSI code ; modifiers u) give
//   the same keys as the legacy forms: CSI 27 u is Escape, CSI 121 ; 3 u
//   Alt-Y, CSI 99 ; 5 u Ctrl-C (3). While KeyboardProtocol is set, CSI P, Q,
//   R and S are F1 to F4, as the protocol sends them.
// - The answers to the session's questions (CSI ? flags u, CSI ? ... c) come
//   out as DecodedKeys with Answer set, in the order they arrived. While an
//   answer is awaited they are recognised however they are split: once
//   CSI ? has come (no key starts so) its end is waited for whatever the
//   time, and an ESC or ESC [ that may begin one waits up to
//   KeyAnswerPatienceMs from the question; a byte that does not go on to an
//   answer settles it as its own window would have.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What a terminal says of itself in answer to a question, rather than a key.
enum TerminalAnswer : uint8_t {
    AnswerNone,
    AnswerKeyboardFlags,     // CSI ? flags u: it speaks the progressive keyboard protocol
    AnswerDeviceAttributes,  // CSI ? ... c: its primary device attributes
};

struct DecodedKey {
    uint8_t Code = 0;   // the plain byte; 0 for an extended key
    uint8_t Scan = 0;   // the scan code of an extended key
    TerminalAnswer Answer = AnswerNone;  // not a key at all, but this answer
    bool Pasted = false;                 // text of a bracketed paste
};

struct KeySequence {
    std::string Bytes;
    uint8_t Scan = 0;
};

struct KeyDecoder {
    std::string Pending;             // bytes of an incomplete sequence
    int64_t PendingSinceMs = 0;      // when the first of them arrived
    bool Overlong = false;           // Pending outgrew its cap; the rest is dropped up to the end
    bool InPaste = false;            // between the bracketed-paste markers
    bool PasteAfterCr = false;       // the last pasted byte was CR, so a LF now adds nothing
    bool PasteCtrlC = false;         // a Ctrl-C came in the paste: text if it ends, a break if it stalls
    int64_t LastInputMs = 0;         // when bytes last arrived
    bool KeyboardProtocol = false;   // the terminal was told to report keys by the protocol
    bool AnswerAwaited = false;      // the session asked the terminal about itself; the last answer has not come
    int64_t AnswerAskedMs = 0;       // when it asked
    std::vector<KeySequence> Extra;  // sequences the terminal's description adds
};

// A bare Escape is given up waiting for more after this long; a sequence that
// has got as far as ESC [ or ESC O gets the longer window.
constexpr int64_t KeyEscapeTimeoutMs = 50;
constexpr int64_t KeySequenceTimeoutMs = 150;
constexpr int64_t KeyPasteIdleTimeoutMs = 1000;
// How long after its question the start of an answer is waited for: a
// terminal answers at once, one far away within this. A bare Escape typed
// before a terminal that never answers has said nothing waits this long.
constexpr int64_t KeyAnswerPatienceMs = 2000;
// Pending never holds more than this; a longer sequence is still consumed whole.
constexpr size_t KeyPendingCapBytes = 32;

// True for every scan code the decoder can give.
bool KeyScanKnown(uint8_t scan);

// Adds a sequence (from terminfo) that decodes to the extended key scan when
// the built-in forms give it no key. Only sequences that start with ESC and
// have the shape of a key sequence can ever match; the first one added for the
// same bytes stays.
void AddKeySequence(KeyDecoder& decoder, std::string_view bytes, uint8_t scan);

// Feeds bytes read at nowMs; appends every key they complete.
void DecodeKeyBytes(KeyDecoder& decoder, std::string_view bytes, int64_t nowMs,
                    std::vector<DecodedKey>& keys);
// Resolves what has waited too long at nowMs: a bare Escape becomes the key
// 27, a lone ESC [, ESC O, ESC ] or ESC P its Alt key, and anything else
// unfinished is dropped; a paste silent for KeyPasteIdleTimeoutMs is given
// up, and a Ctrl-C it held becomes the key 3.
void DecodeKeyTimeout(KeyDecoder& decoder, int64_t nowMs, std::vector<DecodedKey>& keys);
// When DecodeKeyTimeout must next be called (a sequence's window ends, or a
// paste holding a Ctrl-C is given up), or -1 when nothing waits on time; an
// awaited answer begun waits for its end whatever the time.
int64_t KeyDecoderDeadline(const KeyDecoder& decoder);

// Adds the key strings terminfo gives for the current terminal (setupterm must
// have succeeded).
void AddTerminfoKeys(KeyDecoder& decoder);
