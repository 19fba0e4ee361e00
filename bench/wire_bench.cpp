/*
 * Measures the throughput of the CRC-16 and CRC-32 routines over a 64 KiB block, with zlib's crc32
 * beside them, and of a whole message frame written to memory and received back. Block makes the
 * input outside the timed loops, so its cost is not in the figures. For the frame, CBlockMsg
 * writes into a buffer, and the port's Receive then reads that same buffer, with CSink as the
 * protocol registered to take the payload. No device takes part.
 */
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "tavik/bitstreami.h"
#include "tavik/bitstreamo.h"
#include "tavik/crc/crc16.h"
#include "tavik/crc/crc32.h"
#include "tavik/crc/crc32update.h"
#include "tavik/port/msgbase.h"
#include "tavik/port/msgheader.h"
#include "tavik/port/portusbbase.h"
#include "tavik/port/protocolbase.h"

namespace {

// The same bytes on each run, so that figures compare between runs. The cast keeps the low 8 bits:
// 7, 138, then 269 - 256 = 13. As 131 is odd, 256 bytes in a row hold each byte value once.
std::vector<uint8_t> Block(size_t n)
{
    std::vector<uint8_t> data(n);
    for (size_t i = 0; i < n; ++i)
        data[i] = static_cast<uint8_t>(i * 131 + 7);
    return data;
}

void Crc16Block(benchmark::State& state)
{
    const auto data = Block(64 * 1024);
    uint16_t crc = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(Tavik::CRC::Crc16(crc, data.data(), data.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(Crc16Block);

// Each way this processor computes the CRC-16, over the same block.
void Crc16MethodBlock(benchmark::State& state)
{
    // The benchmark's argument is the enum value given to Arg at registration, cast back here.
    const auto method = Tavik::CRC::ECrc16Method(state.range(0));
    if (!Tavik::CRC::Crc16Runs(method)) {
        state.SkipWithError("this processor cannot");
        return;
    }
    const auto data = Block(64 * 1024);
    uint16_t crc = 0xFFFF;
    for (auto _ : state) {
        Tavik::CRC::Crc16Update(method, crc, data.data(), data.size());
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(Crc16MethodBlock)->Arg(Tavik::CRC::CRC16_TABLES)->Arg(Tavik::CRC::CRC16_CARRYLESS);

void Crc32Block(benchmark::State& state)
{
    const auto data = Block(64 * 1024);
    for (auto _ : state) {
        // A new object for each pass, so its construction and GetValue are timed along with the
        // update.
        Tavik::CRC::CCRC32X crc;
        crc.Update(data.data(), data.size());
        benchmark::DoNotOptimize(crc.GetValue());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(Crc32Block);

// Each way this processor computes the CRC-32 by carry-less products, over the same block;
// the tables' way is zlib's, measured below.
void Crc32MethodBlock(benchmark::State& state)
{
    const auto method = Tavik::CRC::ECrc32Method(state.range(0));
    if (!Tavik::CRC::Crc32Runs(method)) {
        state.SkipWithError("this processor cannot");
        return;
    }
    const auto data = Block(64 * 1024);
    for (auto _ : state)
        benchmark::DoNotOptimize(Tavik::CRC::Crc32Update(method, 0, data.data(), data.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(Crc32MethodBlock)
    ->Arg(Tavik::CRC::CRC32_CARRYLESS)
    ->Arg(Tavik::CRC::CRC32_CARRYLESS_512);

// The reference figure: zlib's crc32 over the same block.
void ZlibCrc32Block(benchmark::State& state)
{
    const auto data = Block(64 * 1024);
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32(0, data.data(), uInt(data.size())));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(ZlibCrc32Block);

class CLoopPort : public Tavik::Port::CPortUSBBase {
public:
    Tavik::Port::EPortError SendSync(Tavik::Port::IPortEndpoint*, Tavik::CBitStreamO&) override
    {
        // Reports success without touching the stream: the benchmark hands the written bytes to
        // Receive itself.
        return Tavik::Port::PORT_OK;
    }
    int32_t Send(Tavik::Port::IPortEndpoint*, Tavik::CBitStreamO&) override { return 0; }
    // 0xC000 is 49152 bytes, the 48 * 1024 of the frame benchmark's buffer; keep the two in step
    // when changing the frame's size.
    uint32_t MaxMessageSize() const override { return 0xC000; }
    std::string GetPortErrorText(const Tavik::Port::SPortError&) const override { return {}; }
};

class CSink : public Tavik::Port::CProtocolBase {
public:
    using CProtocolBase::CProtocolBase;
    void Dispatch(Tavik::CBitStreamI& stream, const Tavik::Port::SMsgHeader& header) override
    {
        // Takes the payload byte by byte, as CBlockMsg writes it. The sum gives the reads a result
        // to keep; it may wrap, being unsigned.
        for (int32_t i = 0; i < header.payloadLength; ++i)
            m_sum += stream.ReadU8();
    }
    int32_t GetProtocolId() const override { return 12; }
    uint32_t m_sum = 0;
};

class CBlockMsg : public Tavik::Port::CMsgBase {
public:
    CBlockMsg(Tavik::Port::CProtocolBase* endpoint, const std::vector<uint8_t>& data)
        : CMsgBase(endpoint), m_data(data) {}
    uint32_t Write(Tavik::CBitStreamO& stream) override
    {
        WriteHeader(stream, 1);
        for (uint8_t b : m_data)
            stream.WriteU8(b);
        return WriteTrailer(stream);
    }
    uint32_t Read(Tavik::CBitStreamI& stream) override { return ReadTrailer(stream); }
    // A reference, not a copy: the vector must outlive the message.
    const std::vector<uint8_t>& m_data;
};

void FrameWriteAndReceive48K(benchmark::State& state)
{
    // Leaves 18 bytes of the buffer for what WriteHeader and WriteTrailer add around the payload.
    const auto payload = Block(48 * 1024 - 18);
    std::vector<uint8_t> buffer(48 * 1024);
    CLoopPort port;
    CSink sink(&port, 10);
    port.RegisterProtocol(&sink);
    for (auto _ : state) {
        // The streams are sized in bits, hence the factor of 8: 49152 bytes are 393216 bits.
        // Write's result is likewise taken as bytes.
        Tavik::CBitStreamO out(buffer.data(), uint32_t(buffer.size() * 8));
        const uint32_t length = CBlockMsg(&sink, payload).Write(out);
        Tavik::CBitStreamI in(buffer.data(), length * 8);
        benchmark::DoNotOptimize(port.Receive(in));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buffer.size()));
}
BENCHMARK(FrameWriteAndReceive48K);

} // namespace
