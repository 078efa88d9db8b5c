// Micro-benchmarks of the terminal host's pure parts: rendering the frames a
// round produces, a full repaint, and decoding a stream of typed keys.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/round_script.h"
#include "console/host/terminal/frame_writer.h"
#include "console/host/terminal/key_decoder.h"

// At 60 frames a second a tick of about 84 ms is some five frames, each
// showing about five bug turns.
constexpr int TurnsPerFrame = 5;

static void RenderRoundFrame(benchmark::State& state)
{
    const RoundScript script = MakeRoundScript(1000, 3);
    uint8_t cells[RoundBytes];
    std::memcpy(cells, script.Start, RoundBytes);
    const FrameSettings settings;
    TerminalFrame frame;
    std::string out;
    RenderFrame(settings, frame, cells, 1, 1, false, out);
    size_t next = 0;
    uint64_t bytes = 0;
    for (auto _ : state) {
        for (int turn = 0; turn < TurnsPerFrame; ++turn) {
            ApplyChange(cells, script.Turns[next].Left);
            ApplyChange(cells, script.Turns[next].Entered);
            next = (next + 1) % script.Turns.size();
        }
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
    const RoundScript script = MakeRoundScript(1, 3);
    const FrameSettings settings;
    TerminalFrame frame;
    std::string out;
    for (auto _ : state) {
        InvalidateFrame(frame);
        out.clear();
        RenderFrame(settings, frame, script.Start, 1, 1, false, out);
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
