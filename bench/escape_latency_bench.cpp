// escape-latency-ms: the game's own executable at its bug-count prompt in a
// pseudo-terminal; Escape is typed, which ends the program, and timed until
// the program's first output after it. Once at a terminal that speaks the
// progressive keyboard protocol (the test terminal answers its question, and
// sends Escape as the protocol's report), once at one that does not, where a
// bare ESC byte must wait out the key decoder's timeout.

#include <algorithm>
#include <string>
#include <vector>

#include "bench/bench_terminal.h"
#include "bench/game_process.h"

constexpr int Runs = 15;

static double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

static double Worst(const std::vector<double>& values) { return *std::max_element(values.begin(), values.end()); }

static std::vector<double> EscapeLatencies(PtyAnswers answers, const char* escapeBytes)
{
    std::vector<double> latencies;
    for (int run = 0; run < Runs; ++run) {
        PtySession session;
        StartGameProcess(session, answers);
        PumpFor(session, 100);
        const size_t before = session.Output.size();
        const int64_t sentNs = BenchNowNs();
        SendBytes(session, escapeBytes);
        if (!WaitUntil(session, [&] { return session.Output.size() > before; }))
            GiveUpBenchmark("the program never acted on Escape");
        latencies.push_back(double(BenchNowNs() - sentNs) / 1e6);
        if (!WaitForEnd(session) || session.Status.ExitCode != 0) GiveUpBenchmark("Escape at the prompt did not end it");
    }
    return latencies;
}

int main()
{
    const std::vector<double> protocol = EscapeLatencies(PtyAnswers::KeyboardProtocol, "\x1b[27u");
    const std::vector<double> legacy = EscapeLatencies(PtyAnswers::Attributes, "\x1b");
    Report("escape-latency-ms: " + Decimal(Median(protocol), 2) + " (goal: at most 1, with the keyboard protocol)");
    Report("escape-latency-worst-ms: " + Decimal(Worst(protocol), 2));
    Report("escape-latency-without-protocol-ms: " + Decimal(Median(legacy), 2) + " (goal: at most 55)");
    Report("escape-latency-without-protocol-worst-ms: " + Decimal(Worst(legacy), 2));
    return 0;
}
