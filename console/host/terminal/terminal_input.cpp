#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "console/host/host.h"
#include "console/host/key_codes.h"
#include "console/host/terminal/terminal_internal.h"

KeyRoute RouteKey(const DecodedKey& key, bool canSuspend)
{
    if (key.Answer != AnswerNone) return KeyRoute::Answer;
    if (key.Code == KeyCtrlC) return KeyRoute::Break;
    if (key.Code == KeyCtrlZ && canSuspend) return KeyRoute::Suspend;
    if (key.Code == 0 && key.Scan == 0) return KeyRoute::Drop;
    return KeyRoute::Queue;
}

static int64_t MillisOf(int64_t nowNs) { return nowNs / NanosPerMs; }

// Keys typed while the hold for a small terminal hides the screen are not
// meant for the program; only a break or a suspend counts then. nowNs is
// when the keys arrived.
static void TakeDecodedKeys(int64_t nowNs)
{
    TerminalHostRecord& host = TerminalHost;
    for (const DecodedKey& key : host.Decoded) {
        switch (RouteKey(key, host.CanSuspend)) {
        case KeyRoute::Break:
            host.BreakPending = true;
            break;
        case KeyRoute::Suspend:
            SuspendSession();
            break;
        case KeyRoute::Queue:
            if (host.Holding) break;
            if (QueueKey(host.Keys, QueuedKey{key.Code, key.Scan, key.Pasted, nowNs}) == KeyQueued::DroppedRingBell)
                HostBell();
            break;
        case KeyRoute::Answer:
            TakeTerminalAnswer(key.Answer);
            break;
        case KeyRoute::Drop:
            break;
        }
    }
    host.Decoded.clear();
}

void ReadTerminalInput()
{
    char bytes[4096];
    const ssize_t count = read(TerminalRestore.InputFd, bytes, sizeof bytes);
    if (count > 0) {
        // What waited too long is settled first: an Escape pressed well before
        // this letter is no Alt-letter.
        const int64_t nowNs = MonotonicNs();
        ResolveKeyTimeout(nowNs);
        DecodeKeyBytes(TerminalHost.Decoder, std::string_view(bytes, size_t(count)), MillisOf(nowNs),
                       TerminalHost.Decoded);
        TakeDecodedKeys(nowNs);
        return;
    }
    if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return;
    // End of file on a raw terminal, or an I/O error: it has hung up.
    EndForLostTerminal();
}

void PollTerminalInput(int64_t nowNs)
{
    pollfd input{TerminalRestore.InputFd, POLLIN, 0};
    if (poll(&input, 1, 0) > 0 && input.revents != 0) {
        ReadTerminalInput();
        return;
    }
    TerminalHost.InputSeenEmptyNs = nowNs;
}

void ResolveKeyTimeout(int64_t nowNs)
{
    if (KeyDecoderDeadline(TerminalHost.Decoder) < 0) return;
    DecodeKeyTimeout(TerminalHost.Decoder, MillisOf(nowNs), TerminalHost.Decoded);
    TakeDecodedKeys(nowNs);
}

bool HostBreakPending() { return TerminalHost.BreakPending || TerminalSignals.Interrupt != 0; }

void HostTakeBreak()
{
    TerminalSignals.Interrupt = 0;
    TerminalHost.BreakPending = false;
    TerminalHost.BreakTaken = true;
    ClearKeyQueue(TerminalHost.Keys);
    TerminalHost.Decoder.Pending.clear();
}

uint8_t HostReadKeyByte()
{
    TerminalHost.KeyTaken = true;
    return TakeKeyByte(TerminalHost.Keys);
}
