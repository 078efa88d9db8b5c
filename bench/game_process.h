#pragma once
// The game's own executable in a pseudo-terminal, for the benchmarks that
// measure what a player meets: a libvterm screen is its terminal, and the
// process's CPU time and wake-ups are read from /proc.

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "tests/terminal/pty_session.h"

// Starts the game in an 80 x 25 terminal that answers as answers says and
// waits for the bug-count prompt (and, when the terminal speaks the keyboard
// protocol, for it to be turned on); ends the process with a message when
// that does not happen.
void StartGameProcess(PtySession& session, PtyAnswers answers);

// Answers the prompt with bugs and waits for the round's screen.
void StartGameRound(PtySession& session, int bugs);

// Escape to the prompt, then an empty answer; waits for the end.
void EndGameProcess(PtySession& session);

// Run time in nanoseconds, over all the process's threads, and how many times
// one of them went to sleep of its own accord (its voluntary context
// switches): each such sleep ends in a wake-up.
struct ProcessCpu {
    int64_t RunNs = 0;
    int64_t WakeUps = 0;
};
ProcessCpu ReadProcessCpu(pid_t pid);

// Ends the process with a message on standard error.
[[noreturn]] void GiveUpBenchmark(const std::string& why);
