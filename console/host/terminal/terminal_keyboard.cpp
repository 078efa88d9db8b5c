#include "console/host/terminal/terminal_internal.h"
#include "console/host/terminal/terminal_modes.h"

static void WriteOrFail(std::string_view bytes)
{
    if (!WriteTerminal(bytes)) TerminalHost.OutputFailed = true;
}

// Marked before it is written: a signal in between pops a mode never
// pushed, which a terminal takes as nothing to undo, rather than leaving one
// pushed.
static void PushKeyboardProtocol()
{
    TerminalRestore.KeyboardPushed = 1;
    WriteOrFail(KeyboardPushBytes);
}

// Unmarked only once written: a signal in between pops it once more on the
// same screen, which takes it as nothing to undo.
void StopKeyboardProtocol()
{
    if (TerminalRestore.KeyboardPushed == 0) return;
    WriteOrFail(KeyboardPopBytes);
    TerminalRestore.KeyboardPushed = 0;
}

void StartKeyboardProtocol()
{
    TerminalHostRecord& host = TerminalHost;
    switch (host.KeyboardProtocol) {
    case KeyboardProtocolState::Unasked:
    case KeyboardProtocolState::Asked:
        // Asked again after a suspend that came before the answers: they
        // may have gone to the shell.
        host.KeyboardProtocol = KeyboardProtocolState::Asked;
        host.Decoder.AnswerAwaited = true;
        WriteOrFail(KeyboardQueryBytes);
        host.Decoder.AnswerAskedMs = MonotonicNs() / NanosPerMs;
        host.AnswerDueNs = MonotonicNs() + AnswerWaitNs;
        break;
    case KeyboardProtocolState::Spoken:
        PushKeyboardProtocol();
        break;
    case KeyboardProtocolState::Absent:
        break;
    }
}

void TakeTerminalAnswer(TerminalAnswer answer)
{
    TerminalHostRecord& host = TerminalHost;
    const bool asked = host.KeyboardProtocol == KeyboardProtocolState::Asked;
    if (answer == AnswerDeviceAttributes) {
        host.Decoder.AnswerAwaited = false;
        if (asked) host.KeyboardProtocol = KeyboardProtocolState::Absent;
        return;
    }
    if (answer != AnswerKeyboardFlags || !asked) return;
    // The device attributes follow this answer: they come on its heels.
    if (host.Decoder.AnswerAwaited) host.AnswerDueNs = MonotonicNs() + AnswerWaitNs;
    host.KeyboardProtocol = KeyboardProtocolState::Spoken;
    host.Decoder.KeyboardProtocol = true;
    if (TerminalRestore.Active != 0) PushKeyboardProtocol();
}
