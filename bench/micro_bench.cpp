// Micro-benchmarks of the terminal host's pure parts: rendering the frames of
// a recorded real round, a full repaint, and decoding a stream of typed keys.
// Then frame-write-cold-us: the same round's frames, each rendered after a
// frame interval of sleep, as a round renders them. Meanwhile the machine's
// other work takes the processor's caches and its branch history, so this
// is what a frame really costs, three times what the same frame costs warm.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_terminal.h"
#include "console/host/pacing.h"

#include "bench/round_recording.h"
#include "bench/round_replay.h"
#include "console/host/terminal/frame_writer.h"
#include "console/host/terminal/key_decoder.h"

// The frames of a recorded real round, in order; at its end the round starts
// again from its first screen, untimed.
static void RenderRoundFrame(benchmark::State& state)
{
    const RecordedRound round = RecordRound(24, 600, 3);
    uint8_t cells[RoundBytes];
    const FrameSettings settings{.BackgroundErase = true};
    TerminalFrame frame;
    std::string out;
    size_t next = round.Frames.size();
    uint64_t bytes = 0;
    for (auto _ : state) {
        if (next == round.Frames.size()) {
            state.PauseTiming();
            std::memcpy(cells, round.Start, RoundBytes);
            InvalidateFrame(frame);
            out.clear();
            RenderFrame(settings, frame, cells, 1, 1, false, out);
            next = 0;
            state.ResumeTiming();
        }
        for (const CellChange& change : round.Frames[next]) ApplyChange(cells, change);
        ++next;
        out.clear();
        RenderFrame(settings, frame, cells, 1, 1, false, out);
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes_per_frame"] = benchmark::Counter(double(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(RenderRoundFrame);

static void RenderFullRepaint(benchmark::State& state)
{
    const RecordedRound round = RecordRound(24, 1, 3);
    const FrameSettings settings{.BackgroundErase = true};
    TerminalFrame frame;
    std::string out;
    for (auto _ : state) {
        InvalidateFrame(frame);
        out.clear();
        RenderFrame(settings, frame, round.Start, 1, 1, false, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes_per_frame"] = double(out.size());
}
BENCHMARK(RenderFullRepaint);

static std::string TypedKeyStream()
{
    const char* const keys[] = {"a", "\x1b[A", "b", "\x1b[1;5D", "\x1bOP", "\x1b[17~", "\x1by", "\r",
                                "\xc3\xa9", "\x1b[6~", "\x1b[B", "7", "\x7f", "\x1b[1;5C", "\x1bOS", " "};
    std::string stream;
    for (int round = 0; round < 16; ++round) {
        for (const char* key : keys) stream += key;
    }
    return stream;
}

static void DecodeKeyStream(benchmark::State& state)
{
    const std::string stream = TypedKeyStream();
    KeyDecoder decoder;
    std::vector<DecodedKey> keys;
    int64_t nowMs = 0;
    for (auto _ : state) {
        keys.clear();
        DecodeKeyBytes(decoder, stream, ++nowMs, keys);
        benchmark::DoNotOptimize(keys.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream.size()));
    state.counters["keys"] = double(keys.size());
}
BENCHMARK(DecodeKeyStream);

constexpr size_t ColdFrames = 600;

// The median frame, so that a frame the machine's other work interrupted
// does not count.
static double ColdFrameMicros()
{
    const RecordedRound round = RecordRound(24, 600, 3);
    static RoundReplay replay;
    StartReplay(replay, round);
    std::vector<int64_t> times;
    for (size_t next = 0; next < std::min(round.Frames.size(), ColdFrames); ++next) {
        for (const CellChange& change : round.Frames[next]) ApplyChange(replay.Cells, change);
        std::this_thread::sleep_for(std::chrono::nanoseconds(FrameIntervalNs));
        const int64_t startNs = BenchNowNs();
        RenderReplayFrame(replay);
        times.push_back(BenchNowNs() - startNs);
        benchmark::DoNotOptimize(replay.Out.data());
    }
    std::nth_element(times.begin(), times.begin() + ptrdiff_t(times.size() / 2), times.end());
    return double(times[times.size() / 2]) / 1000.0;
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Report("frame-write-cold-us: " + Decimal(ColdFrameMicros(), 1) + " (a round's frame after a frame interval's sleep)");
    return 0;
}
