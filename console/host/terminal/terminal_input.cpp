#include <unistd.h>

#include <algorithm>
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
// meant for the program; only a break or a suspend counts then. arrivedNs
// is when the keys came.
static void TakeDecodedKeys(int64_t arrivedNs)
{
    TerminalHostRecord& host = TerminalHost;
    for (const DecodedKey& key : host.Decoded) {
        switch (RouteKey(key, host.CanSuspend)) {
        case KeyRoute::Break:
            if (!host.BreakPending) host.BreakArrivedNs = arrivedNs;
            host.BreakPending = true;
            break;
        case KeyRoute::Suspend:
            SuspendSession();
            break;
        case KeyRoute::Queue:
            if (host.Holding) break;
            if (QueueKey(host.Keys, QueuedKey{key.Code, key.Scan, key.Pasted, arrivedNs}) ==
                KeyQueued::DroppedRingBell)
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
    // Whatever came before this moment is in what the read gives.
    const int64_t nowNs = MonotonicNs();
    const ssize_t count = read(TerminalRestore.InputFd, bytes, sizeof bytes);
    if (count > 0) {
        if (size_t(count) < sizeof bytes) TerminalHost.InputReadToNs = nowNs;
        // What waited too long is settled first: an Escape pressed well before
        // this letter is no Alt-letter.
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
    if (InputWaiting()) {
        ReadTerminalInput();
        return;
    }
    TerminalHost.InputReadToNs = nowNs;
}

// A key the timeout settles came when its time was up, however late this
// look is.
void ResolveKeyTimeout(int64_t nowNs)
{
    const int64_t deadlineMs = KeyDecoderDeadline(TerminalHost.Decoder);
    if (deadlineMs < 0) return;
    DecodeKeyTimeout(TerminalHost.Decoder, MillisOf(nowNs), TerminalHost.Decoded);
    TakeDecodedKeys(std::min(nowNs, deadlineMs * NanosPerMs));
}

int64_t FirstArrivalNs()
{
    const TerminalHostRecord& host = TerminalHost;
    int64_t firstNs = FirstKeyArrivedNs(host.Keys);
    if (host.BreakPending) firstNs = std::min(firstNs, host.BreakArrivedNs);
    if (TerminalSignals.Interrupt != 0) firstNs = TimeLongAgo;
    return firstNs;
}

int64_t LogicMomentNs()
{
    const TerminalHostRecord& host = TerminalHost;
    return host.Clock.AtClock ? MonotonicNs() : host.Clock.LogicNs;
}

bool KeyCameByLogic()
{
    const TerminalHostRecord& host = TerminalHost;
    return FirstKeyArrivedNs(host.Keys) <= LogicMomentNs();
}

// A break typed at the terminal is the program's once its logic has reached
// the moment it came, as a key is; one sent from outside is at once.
bool HostBreakPending()
{
    const TerminalHostRecord& host = TerminalHost;
    return (host.BreakPending && host.BreakArrivedNs <= LogicMomentNs()) || TerminalSignals.Interrupt != 0;
}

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
