#pragma once
// Sends a program a signal at one exact point of its run: right after the
// first system call a test picks, before the program runs one more
// instruction of its own, as if it had come at that moment by chance. The
// program's system calls are followed with ptrace.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>

struct TracedCall {
    uint64_t Number = 0;
    uint64_t Arguments[6] = {};
    int64_t Result = 0;
    int StopsBefore = 0;  // how often the program had stopped (Ctrl-Z) before the call
};

struct CallSignal {
    pid_t Program = -1;
    // 0: the pick sends nothing and lets the program go, so that a call can
    // be watched for without tracing the program to its end (a leak check
    // at the end refuses to run under a tracer).
    int Signal = 0;
    std::function<bool(const TracedCall&)> Picks;
    TracedCall Call;
    int Stops = 0;
    bool Sent = false;       // the pick was made and the signal sent
    bool Finished = false;   // it reached the program, or the program ended: no longer traced
};

// Starts following program; false when this system allows no tracing.
bool StartCallSignal(CallSignal& tracer, pid_t program);
// Acts on every stop of the program there is, without waiting for one.
void StepCallSignal(CallSignal& tracer);

// length bytes of the traced program's memory at address; "" when unreadable.
std::string ReadProgramMemory(pid_t program, uint64_t address, size_t length);
