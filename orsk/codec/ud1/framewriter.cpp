#include "orsk/codec/ud1/framewriter.h"

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>
#include <vector>

#include "orsk/codec/internal/binstream.h"
#include "orsk/codec/internal/codecparams.h"
#include "orsk/codec/internal/progress.h"
#include "orsk/codec/internal/smpencode.h"
#include "orsk/codec/ud1/differences.h"
#include "orsk/codec/ud1/frameheader.h"
#include "orsk/codec/ud1/residualpacker.h"
#include "orsk/codec/ud1/residualwords.h"
#include "orsk/codec/ud1/strokeplan.h"
#include "orsk/codec/ud1/strokereader.h"

namespace Orsk::Codec::UD1 {

namespace {

constexpr int32_t kMaxWrittenWidth = 14;

// Packs a frame's header and residuals into big-endian words of 3 or 4 bytes in a buffer
// of bytes, which goes to the stream in one piece.
class CWriter {
public:
    CWriter(const SStrokePlan& plan, CBinStream& out)
        : m_plan(plan), m_out(out), m_wordBytes(plan.params.wordBits / 8)
    {
    }

    void WriteFrame(const SFramePlan& frame, const int32_t* residuals);
    void WriteTerminator()
    {
        m_bytes.clear();
        PutWord(SFrameHeader::Terminator(m_plan.params, m_plan.channels).Pack());
        Flush();
    }

private:
    void PutWord(uint32_t word)
    {
        for (int32_t shift = (m_wordBytes - 1) * 8; shift >= 0; shift -= 8)
            m_bytes.push_back(uint8_t(word >> shift));
    }
    void PutPacked(const int32_t* residuals, int32_t count, int32_t width);
    void PutPerChannel(const SFramePlan& frame, const int32_t* residuals);
    void Flush() { m_out.WriteBytes(m_bytes.data(), uint32_t(m_bytes.size())); }

    const SStrokePlan& m_plan;
    CBinStream& m_out;
    int32_t m_wordBytes;
    std::vector<uint8_t> m_bytes;
    std::array<std::vector<uint32_t>, 2> m_packed;
    std::vector<uint8_t> m_order;
};

void CWriter::WriteFrame(const SFramePlan& frame, const int32_t* residuals)
{
    if (frame.width > kMaxWrittenWidth)
        throw CSmpEncode::EXCEPTION_BANDWIDTH_TOO_LOW;
    if (frame.count > SFrameHeader::kMaxCount)
        throw std::logic_error("a planned frame holds more values than its header can count");

    m_bytes.clear();
    PutWord(SFrameHeader{frame.restart, frame.width, frame.loopMark, frame.order, frame.count}.Pack());
    if (frame.wordPerChannel)
        PutPerChannel(frame, residuals);
    else
        PutPacked(residuals, frame.count, frame.width);
    Flush();
}

void CWriter::PutPacked(const int32_t* residuals, int32_t count, int32_t width)
{
    const int32_t wordBits = m_wordBytes * 8;
    const uint32_t mask = (1u << width) - 1;
    uint64_t acc = 0;
    int32_t bits = 0;
    for (int32_t i = 0; i < count; ++i) {
        acc = (acc << width) | (uint32_t(residuals[i]) & mask);
        bits += width;
        if (bits >= wordBits) {
            bits -= wordBits;
            PutWord(uint32_t(acc >> bits));
        }
    }
    // The partial word, its low bits 0.
    if (bits > 0)
        PutWord(uint32_t(acc << (wordBits - bits)));
}

void CWriter::PutPerChannel(const SFramePlan& frame, const int32_t* residuals)
{
    for (int32_t channel = 0; channel < frame.channels; ++channel) {
        std::vector<uint32_t>& words = m_packed[size_t(channel)];
        words.clear();
        CResidualPacker packer(frame.width, frame.wordBits, words);
        for (int32_t i = channel; i < frame.count; i += frame.channels)
            packer.Put(residuals[i]);
        packer.Finish();
    }
    PerChannelWordOrder(frame.width, frame.count, frame.channels, frame.wordBits, m_order);
    std::array<size_t, 2> next{};
    for (uint8_t channel : m_order)
        PutWord(m_packed[channel][next[channel]++]);
}

} // namespace

uint64_t CodedBytes(const SStrokePlan& plan)
{
    uint64_t words = 1; // the terminator
    for (const SFramePlan& frame : plan.frames) {
        words += 1 + uint64_t(frame.wordPerChannel
                                  ? PerChannelWords(frame.width, frame.count, frame.channels, frame.wordBits)
                                  : ResidualWords(frame.width, frame.count, frame.wordBits));
    }
    return words * uint64_t(plan.params.wordBits / 8);
}

void WriteFrames(const SStrokePlan& plan, CStrokeReader& reader, CBinStream& out, CProgress& progress)
{
    int64_t total = 0;
    int32_t largest = 0;
    for (const SFramePlan& frame : plan.frames) {
        total += frame.count;
        largest = std::max(largest, frame.count);
    }
    progress.SetPercent(50.0);

    CWriter writer(plan, out);
    CDifferences differences(plan.channels);
    // Left uninitialised: only as much as the longest frame needs is ever touched.
    const auto residuals = std::make_unique_for_overwrite<int32_t[]>(size_t(largest));
    int64_t written = 0;
    int32_t percent = 0;
    for (const SFramePlan& frame : plan.frames) {
        if (progress.IsCancelled())
            throw CSmpEncode::EXCEPTION_CANCELLED;
        differences.ComputeOrder(reader.ReadValues(uint32_t(frame.count)), frame.count, frame.order, residuals.get());
        writer.WriteFrame(frame, residuals.get());
        written += frame.count;
        const int32_t now = int32_t(written * 50 / total);
        if (now != percent) {
            percent = now;
            progress.SetPercent(50.0 + double(written) * 50.0 / double(total));
        }
    }
    writer.WriteTerminator();
}

} // namespace Orsk::Codec::UD1
