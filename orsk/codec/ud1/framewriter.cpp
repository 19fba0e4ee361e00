#include "orsk/codec/ud1/framewriter.h"

#include <array>
#include <stdexcept>
#include <vector>

#include "orsk/codec/binstream.h"
#include "orsk/codec/codecparams.h"
#include "orsk/codec/progress.h"
#include "orsk/codec/smpencode.h"
#include "orsk/codec/ud1/differences.h"
#include "orsk/codec/ud1/frameheader.h"
#include "orsk/codec/ud1/framewordwriter.h"
#include "orsk/codec/ud1/residualpacker.h"
#include "orsk/codec/ud1/residualwords.h"
#include "orsk/codec/ud1/strokeplan.h"
#include "orsk/codec/ud1/strokereader.h"

namespace Orsk::Codec::UD1 {

namespace {

constexpr int32_t kMaxWrittenWidth = 14;

class CWriter {
public:
    CWriter(const SStrokePlan& plan, CBinStream& out)
        : m_plan(plan), m_words(out, plan.params.wordBits), m_differences(plan.channels)
    {
    }

    void WriteFrame(const SFramePlan& frame, const int32_t* values);
    void WriteTerminator() { m_words.Write(SFrameHeader::Terminator(m_plan.params, m_plan.channels).Pack()); }

private:
    void WritePacked(const SFramePlan& frame);
    void WritePerChannel(const SFramePlan& frame);

    const SStrokePlan& m_plan;
    CFrameWordWriter m_words;
    CDifferences m_differences;
    std::vector<int32_t> m_residuals;
    std::array<std::vector<uint32_t>, 2> m_packed;
    std::vector<uint8_t> m_order;
};

void CWriter::WriteFrame(const SFramePlan& frame, const int32_t* values)
{
    m_residuals.resize(size_t(frame.count));
    const int32_t needed = m_differences.Residuals(values, frame.count, frame.order, m_residuals.data());
    if (frame.width > kMaxWrittenWidth)
        throw CSmpEncode::EXCEPTION_BANDWIDTH_TOO_LOW;
    if (needed > frame.width || frame.count > SFrameHeader::kMaxCount)
        throw std::logic_error("a planned frame does not hold the values read for it");

    m_words.Write(SFrameHeader{frame.restart, frame.width, frame.loopMark, frame.order, frame.count}.Pack());
    if (frame.wordPerChannel)
        WritePerChannel(frame);
    else
        WritePacked(frame);
}

void CWriter::WritePacked(const SFramePlan& frame)
{
    std::vector<uint32_t>& words = m_packed[0];
    words.clear();
    CResidualPacker packer(frame.width, frame.wordBits, words);
    for (int32_t residual : m_residuals)
        packer.Put(residual);
    packer.Finish();
    for (uint32_t word : words)
        m_words.Write(word);
}

void CWriter::WritePerChannel(const SFramePlan& frame)
{
    for (int32_t channel = 0; channel < frame.channels; ++channel) {
        std::vector<uint32_t>& words = m_packed[size_t(channel)];
        words.clear();
        CResidualPacker packer(frame.width, frame.wordBits, words);
        for (int32_t i = channel; i < frame.count; i += frame.channels)
            packer.Put(m_residuals[size_t(i)]);
        packer.Finish();
    }
    PerChannelWordOrder(frame.width, frame.count, frame.channels, frame.wordBits, m_order);
    std::array<size_t, 2> next{};
    for (uint8_t channel : m_order)
        m_words.Write(m_packed[channel][next[channel]++]);
}

} // namespace

void WriteFrames(const SStrokePlan& plan, CStrokeReader& reader, CBinStream& out, CProgress& progress)
{
    int64_t total = 0;
    for (const SFramePlan& frame : plan.frames)
        total += frame.count;
    progress.SetPercent(50.0);

    CWriter writer(plan, out);
    int64_t written = 0;
    int32_t percent = 0;
    for (const SFramePlan& frame : plan.frames) {
        if (progress.IsCancelled())
            throw CSmpEncode::EXCEPTION_CANCELLED;
        writer.WriteFrame(frame, reader.ReadValues(uint32_t(frame.count)));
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
