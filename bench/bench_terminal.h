#pragma once
// A benchmark gives itself a terminal: a pseudo-terminal whose other end a
// thread drains and counts, as a fast terminal emulator would. The figures go
// to the real standard output, kept aside before the terminal takes its place.

#include <atomic>
#include <cstdint>
#include <string>

struct DrainedTerminal {
    int Master = -1;
    int Slave = -1;
    std::atomic<uint64_t> BytesShown{0};   // everything read from the master
};

// Opens an 80 x 25 pseudo-terminal and starts the thread draining it; ends the
// process with a message when that cannot be done.
void OpenDrainedTerminal(DrainedTerminal& terminal);

// Makes terminal the process's standard input and output, with TERM and the
// locale of an ordinary UTF-8 colour terminal, and keeps the real standard
// output for Report.
void BecomeTerminalProgram(DrainedTerminal& terminal);

// One line of figures on the real standard output.
void Report(const std::string& line);

// "0.123", for ratios and averages.
std::string Decimal(double value, int places = 3);

// Monotonic time in nanoseconds.
int64_t BenchNowNs();
