// tick-logic-alone-us: the game logic of one tick on the headless host,
// where the pauses take no time, so all that is left is the bugs' turns, the
// key polls and the end-of-tick timers. It is not what a tick costs a
// player's machine: that is its wake-ups and its frames, which round-cpu
// measures on the real executable. Timed by Google Benchmark; the figures are
// the mean over its repetitions.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "bench/game_round.h"
#include "bench/round_recording.h"
#include "console/console.h"
#include "console/host/headless/headless_host.h"
#include "game/game_state.h"

// A fresh round every so many ticks: long enough for a borer and a building
// period, short enough that the bug-built walls never crowd the playfield and
// that 24 bugs never multiply (the first birth comes after 700 ticks).
constexpr int RoundTicks = 500;
constexpr int Repetitions = 5;

static void TickLogic(benchmark::State& state)
{
    const int bugCount = int(state.range(0));
    uint64_t seed = 1;
    StartHeadlessRound(bugCount, seed);
    int ticksLeft = RoundTicks;
    for (auto _ : state) {
        if (ticksLeft == 0) {
            state.PauseTiming();
            StartHeadlessRound(bugCount, ++seed);
            ticksLeft = RoundTicks;
            state.ResumeTiming();
        }
        if (PlayTick()) {
            state.SkipWithError("a round without keys ended");
            break;
        }
        --ticksLeft;
        // Every pause must cost nothing but the clock's step.
        if (HeadlessHost.WaitHook || GameState.BugCount != bugCount) {
            state.SkipWithError("the hook is set or the bug count changed");
            break;
        }
    }
    state.counters["bugs"] = double(bugCount);
}
BENCHMARK(TickLogic)
    ->Arg(100)
    ->Arg(24)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(Repetitions)
    ->ReportAggregatesOnly(true);

// Shows Google Benchmark's own table and keeps the mean time of each bug
// count for the figures.
class MeanKeeper : public benchmark::ConsoleReporter {
public:
    MeanKeeper() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    std::map<int, double> MeanUs;
    bool Failed = false;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred) Failed = true;
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "mean") continue;
            const auto bugs = run.counters.find("bugs");
            if (bugs != run.counters.end()) MeanUs[int(bugs->second.value)] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

static std::string Figure(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    MeanKeeper reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.Failed || reporter.MeanUs.count(100) == 0 || reporter.MeanUs.count(24) == 0) {
        std::fprintf(stderr, "bench_tick_logic: a benchmark failed or did not run\n");
        return 1;
    }
    // Through the stream Google Benchmark's table went to, so the lines stay in order.
    std::cout << "tick-logic-alone-us: " << Figure(reporter.MeanUs[100]) << " (goal: under 20)\n";
    std::cout << "tick-logic-alone-us-24: " << Figure(reporter.MeanUs[24]) << std::endl;
    return 0;
}
