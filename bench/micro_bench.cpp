// Micro-benchmarks of the terminal host's pure parts: rendering the frames of
// a recorded real round, a full repaint, and decoding a stream of typed keys.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/round_recording.h"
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

BENCHMARK_MAIN();
