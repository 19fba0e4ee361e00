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
#include "orsk/codec/internal/splitrun.h"
#include "orsk/codec/ud1/differences.h"
#include "orsk/codec/ud1/frameheader.h"
#include "orsk/codec/ud1/residualpacker.h"
#include "orsk/codec/ud1/residualwords.h"
#include "orsk/codec/ud1/strokeplan.h"
#include "orsk/codec/ud1/strokereader.h"

namespace Orsk::Codec::UD1 {

namespace {

constexpr int32_t kMaxWrittenWidth = 14;
// The residuals of orders up to 4 need this many values of each channel before a frame to
// be what they are when the stroke is read from its start.
constexpr int32_t kPrimingValues = kEncoderOrders - 1;

// Packs frames' headers and residuals into big-endian words of 3 or 4 bytes in a buffer of
// bytes, which goes to a stream when drained.
class CWriter {
public:
    explicit CWriter(const SStrokePlan& plan) : m_plan(plan), m_wordBytes(plan.params.wordBits / 8) {}

    void WriteFrame(const SFramePlan& frame, const int32_t* residuals);
    void WriteTerminator() { PutWord(SFrameHeader::Terminator(m_plan.params, m_plan.channels).Pack()); }
    void Reserve(uint64_t bytes) { m_bytes.reserve(size_t(bytes)); }
    // Writes the bytes packed so far to out and starts afresh.
    void Drain(CBinStream& out)
    {
        out.WriteBytes(m_bytes.data(), uint32_t(m_bytes.size()));
        m_bytes.clear();
    }

private:
    void PutWord(uint32_t word)
    {
        for (int32_t shift = (m_wordBytes - 1) * 8; shift >= 0; shift -= 8)
            m_bytes.push_back(uint8_t(word >> shift));
    }
    void PutPacked(const int32_t* residuals, int32_t count, int32_t width);
    void PutPerChannel(const SFramePlan& frame, const int32_t* residuals);

    const SStrokePlan& m_plan;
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

    PutWord(SFrameHeader{frame.restart, frame.width, frame.loopMark, frame.order, frame.count}.Pack());
    if (frame.wordPerChannel)
        PutPerChannel(frame, residuals);
    else
        PutPacked(residuals, frame.count, frame.width);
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

// The words of a frame, its header's included.
uint64_t FrameWords(const SFramePlan& frame)
{
    return 1 + uint64_t(frame.wordPerChannel ? PerChannelWords(frame.width, frame.count, frame.channels, frame.wordBits)
                                             : ResidualWords(frame.width, frame.count, frame.wordBits));
}

} // namespace

uint64_t CodedBytes(const SStrokePlan& plan)
{
    uint64_t words = 1; // the terminator
    for (const SFramePlan& frame : plan.frames)
        words += FrameWords(frame);
    return words * uint64_t(plan.params.wordBits / 8);
}

namespace {

// Writes frames [first, last) of the plan, whose first value is the value index at, into
// the writer, reading them with reader (which stands at the plan's first value) and a
// difference history of their own. Reports progress when report says so; drains to out
// after every frame when out is given.
void WriteRange(const SStrokePlan& plan, CStrokeReader& reader, size_t first, size_t last, int64_t at,
                CWriter& writer, CBinStream* out, CProgress& progress, bool report)
{
    int64_t total = 0;
    int32_t largest = 0;
    for (size_t f = first; f < last; ++f) {
        total += plan.frames[f].count;
        largest = std::max(largest, plan.frames[f].count);
    }
    CDifferences differences(plan.channels);
    const int64_t priming = std::min<int64_t>(at, int64_t(kPrimingValues) * plan.channels);
    // Left uninitialised: only as much as the longest frame needs is ever touched.
    const auto residuals = std::make_unique_for_overwrite<int32_t[]>(size_t(std::max<int64_t>(largest, priming)));
    if (at > 0) {
        reader.Seek(uint32_t(reader.Tell() + at - priming));
        differences.ComputeOrder(reader.ReadValues(uint32_t(priming)), int32_t(priming), 0, residuals.get());
    }
    int64_t written = 0;
    int32_t percent = 0;
    for (size_t f = first; f < last; ++f) {
        const SFramePlan& frame = plan.frames[f];
        if (progress.IsCancelled())
            throw CSmpEncode::EXCEPTION_CANCELLED;
        differences.ComputeOrder(reader.ReadValues(uint32_t(frame.count)), frame.count, frame.order, residuals.get());
        writer.WriteFrame(frame, residuals.get());
        if (out != nullptr)
            writer.Drain(*out);
        written += frame.count;
        const int32_t now = int32_t(written * 50 / total);
        if (report && now != percent) {
            percent = now;
            progress.SetPercent(50.0 + double(written) * 50.0 / double(total));
        }
    }
}

} // namespace

void WriteFrames(const SStrokePlan& plan, CStrokeReader& reader, CBinStream& out, CProgress& progress, int32_t pieces)
{
    progress.SetPercent(50.0);
    const size_t frames = plan.frames.size();
    if (pieces <= 1 || frames < size_t(pieces)) {
        CWriter writer(plan);
        WriteRange(plan, reader, 0, frames, 0, writer, &out, progress, true);
        writer.WriteTerminator();
        writer.Drain(out);
        return;
    }
    // The frames cut into pieces of about as many values each, packed at once by as many
    // threads into buffers of their own, which then go to the output in order: the bytes
    // are the same as one thread's.
    int64_t total = 0;
    std::vector<int64_t> at(frames + 1, 0);
    for (size_t f = 0; f < frames; ++f)
        at[f + 1] = at[f] + plan.frames[f].count;
    total = at[frames];
    std::vector<size_t> bounds(size_t(pieces) + 1, frames);
    bounds[0] = 0;
    for (int32_t p = 1; p < pieces; ++p) {
        const int64_t target = total * p / pieces;
        bounds[size_t(p)] = size_t(std::lower_bound(at.begin(), at.end(), target) - at.begin());
        bounds[size_t(p)] = std::clamp(bounds[size_t(p)], bounds[size_t(p) - 1], frames);
    }
    std::vector<std::unique_ptr<CWriter>> writers;
    for (int32_t p = 0; p < pieces; ++p)
        writers.push_back(std::make_unique<CWriter>(plan));
    RunSplit(pieces, [&](int32_t p) {
        const size_t first = bounds[size_t(p)];
        const size_t last = bounds[size_t(p) + 1];
        if (first == last)
            return;
        CStrokeReader own(reader);
        // The piece's bytes are known before they are packed: one block, no copies as it grows.
        uint64_t words = 0;
        for (size_t f = first; f < last; ++f)
            words += FrameWords(plan.frames[f]);
        writers[size_t(p)]->Reserve(words * uint64_t(plan.params.wordBits / 8));
        WriteRange(plan, own, first, last, at[first], *writers[size_t(p)], nullptr, progress, p == 0);
    });
    for (const auto& writer : writers)
        writer->Drain(out);
    CWriter terminator(plan);
    terminator.WriteTerminator();
    terminator.Drain(out);
    progress.SetPercent(100.0);
}

} // namespace Orsk::Codec::UD1
