/*
 * Measures the speed of the UD1 stroke coder in memory, one benchmark for each direction. Both
 * build the same synthetic stroke and wrap it in a reader with the shared options. The encoder's
 * output stream is the timed result in one and the prepared input in the other. Both count
 * throughput in bytes of 16-bit PCM, so their rates compare directly.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "orsk/codec/binstreammemory.h"
#include "orsk/codec/encodeoptions.h"
#include "orsk/codec/internal/codecparams.h"
#include "orsk/codec/internal/smpstreammemory.h"
#include "orsk/codec/internal/strokelayout.h"
#include "orsk/codec/progress.h"
#include "orsk/codec/ud1/framedecoder.h"
#include "orsk/codec/ud1/strokeencoder.h"
#include "orsk/codec/ud1/strokereader.h"

using namespace Orsk::Codec;

namespace {

constexpr int32_t kFrames = 1 << 20; // about 24 s of stereo at 44.1 kHz
constexpr int32_t kChannels = 2;

// A 14-bit stereo stroke of two sines with a little noise, looped over its second half:
// coded like a recorded sample, not like silence or pure noise.
void MakeSource(CSmpStreamMemory& source)
{
    // The fixed seed repeats the same noise in every run, so timings compare on equal input.
    std::mt19937 random(5);
    std::uniform_int_distribution<int32_t> noise(-40, 40);
    int32_t peak = 0;
    for (int32_t i = 0; i < kFrames; ++i) {
        for (int32_t c = 0; c < kChannels; ++c) {
            // The second channel's slow sine runs at twice the first's rate. The sum stays within
            // 5000 + 2000 + 40 = 7040, inside the signed 14-bit limit of 8191.
            const int32_t value = int32_t(5000 * std::sin(i * 0.013 * (c + 1)) + 2000 * std::sin(i * 0.21)) + noise(random);
            source.Push(value);
            peak = std::max(peak, std::abs(value));
        }
    }
    SSmpHeader header;
    header.channels = kChannels;
    header.bits = 14;
    // Positions count samples across both channels: the end is 2,097,152 and the loop starts at
    // 1,048,576, an even index and so a frame boundary.
    header.end = kFrames * kChannels;
    header.loopStart = header.end / 2;
    header.peak = peak;
    source.SetHeader(header);
}

const SEncodeOptions kOptions{.targetBits = 14, .scaleMode = 2};

// Input bytes are the 16-bit PCM the stroke would take.
void EncodeStroke(benchmark::State& state)
{
    CSmpStreamMemory source;
    MakeSource(source);
    for (auto _ : state) {
        CProgress progress;
        CBinStreamMemory out;
        SStrokeLayout layout;
        UD1::CStrokeReader reader(source, kOptions.targetBits, kOptions.scaleMode);
        UD1::CStrokeEncoder encoder(SCodecParams::SetB(), kOptions, progress, 0);
        benchmark::DoNotOptimize(encoder.Encode(reader, true, out, layout));
    }
    // One iteration counts 1,048,576 * 2 * 2 = 4,194,304 bytes; 512 of them already exceed
    // int32_t, hence the 64-bit product.
    state.SetBytesProcessed(int64_t(state.iterations()) * kFrames * kChannels * 2);
}
BENCHMARK(EncodeStroke)->Unit(benchmark::kMillisecond);

// The stroke is encoded once before the loop, so only decoding is timed.
void DecodeStroke(benchmark::State& state)
{
    CSmpStreamMemory source;
    MakeSource(source);
    CProgress progress;
    CBinStreamMemory coded;
    SStrokeLayout layout;
    UD1::CStrokeReader reader(source, kOptions.targetBits, kOptions.scaleMode);
    UD1::CStrokeEncoder(SCodecParams::SetB(), kOptions, progress, 0).Encode(reader, true, coded, layout);
    for (auto _ : state) {
        // Each pass reads the same coded stream, so it must be rewound first.
        coded.Seek(0);
        CSmpStreamMemory out;
        out.Reserve(uint32_t(kFrames * kChannels * 2));
        UD1::CFrameDecoder decoder(SCodecParams::SetB());
        benchmark::DoNotOptimize(decoder.Decode(coded, kChannels, out));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFrames * kChannels * 2);
}
BENCHMARK(DecodeStroke)->Unit(benchmark::kMillisecond);

} // namespace
