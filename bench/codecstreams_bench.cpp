#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "orsk/codec/binstreammemory.h"
#include "orsk/codec/binstreamref.h"
#include "orsk/codec/internal/smpstreammemory.h"

namespace {

constexpr uint32_t kBytes = 4 * 1024 * 1024;

// One byte at a time through the window, as the section and frame code writes.
void BinStreamWriteU8(benchmark::State& state)
{
    for (auto _ : state) {
        Orsk::Codec::CBinStreamMemory stream;
        for (uint32_t i = 0; i < kBytes; ++i)
            stream.WriteU8(uint8_t(i));
        benchmark::DoNotOptimize(stream.GetLength());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}
BENCHMARK(BinStreamWriteU8);

// The same into a store that already has room: the window's own cost, without the page
// faults of fresh memory.
void BinStreamRewriteU8(benchmark::State& state)
{
    Orsk::Codec::CBinStreamMemory stream;
    stream.Seek(kBytes - 1);
    stream.WriteU8(0);
    for (auto _ : state) {
        stream.Seek(0);
        for (uint32_t i = 0; i < kBytes; ++i)
            stream.WriteU8(uint8_t(i));
        benchmark::DoNotOptimize(stream.GetLength());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}
BENCHMARK(BinStreamRewriteU8);

void BinStreamReadU32BE(benchmark::State& state)
{
    const std::vector<uint8_t> data(kBytes, 0x5A);
    for (auto _ : state) {
        Orsk::Codec::Util::CBinStreamRef stream(data.data(), kBytes);
        uint32_t sum = 0;
        for (uint32_t i = 0; i < kBytes / 4; ++i)
            sum += stream.ReadU32BE();
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}
BENCHMARK(BinStreamReadU32BE);

// The encoder's trailer copies every stroke's frames into the output this way.
void BinStreamCopyFrom(benchmark::State& state)
{
    Orsk::Codec::CBinStreamMemory source;
    auto block = std::make_unique<uint8_t[]>(kBytes);
    std::fill_n(block.get(), kBytes, uint8_t(0x33));
    source.Attach(std::move(block), kBytes);
    for (auto _ : state) {
        Orsk::Codec::CBinStreamMemory target;
        target.CopyFrom(source);
        benchmark::DoNotOptimize(target.GetLength());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}
BENCHMARK(BinStreamCopyFrom);

// A decoded stroke grows value by value; no size is known up front.
void SmpStreamPush(benchmark::State& state)
{
    const auto values = uint32_t(state.range(0));
    for (auto _ : state) {
        Orsk::Codec::CSmpStreamMemory stream;
        for (uint32_t i = 0; i < values; ++i)
            stream.Push(int32_t(i));
        benchmark::DoNotOptimize(stream.GetSize());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * values);
}
BENCHMARK(SmpStreamPush)->Arg(1000)->Arg(512 * 1024)->Arg(4 * 1024 * 1024);

} // namespace
