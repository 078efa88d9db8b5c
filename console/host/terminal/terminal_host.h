#pragma once
// What the terminal host offers beyond console/host/host.h: its output
// counters, for benchmarks, and its pure rules, for tests.

#include <cstdint>

#include "console/host/terminal/key_decoder.h"

struct TerminalOutputStatistics {
    uint64_t Frames = 0;        // presents that sent anything
    uint64_t HeldBack = 0;      // changes the frame cap made wait for a later frame
    uint64_t WriteCalls = 0;    // write() calls, a partial write's retries included
    uint64_t BytesWritten = 0;  // every byte sent, the session's own sequences included
};

// Counted since the program started or the last reset.
const TerminalOutputStatistics& TerminalStatistics();
void ResetTerminalStatistics();

enum class KeyRoute {
    Queue,    // a key byte (or 0 and a scan code) for the program
    Break,    // Ctrl-C: Ctrl-Break
    Suspend,  // Ctrl-Z, when job control can stop the process
    Drop,     // nothing the program could read
    Answer,   // the terminal answering a question of the session's
};

// What the host does with one decoded key.
KeyRoute RouteKey(const DecodedKey& key, bool canSuspend);
