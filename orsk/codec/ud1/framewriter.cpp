#include "orsk/codec/ud1/framewriter.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "orsk/codec/binstream.h"
#include "orsk/codec/binstreammemory.h"
#include "orsk/codec/internal/codecparams.h"
#include "orsk/codec/progress.h"
#include "orsk/codec/smpencode.h"
#include "orsk/codec/splitrun.h"
#include "orsk/codec/ud1/codedchunks.h"
#include "orsk/codec/ud1/differences.h"
#include "orsk/codec/ud1/frameheader.h"
#include "orsk/codec/ud1/predictor.h"
#include "orsk/codec/ud1/residualpacker.h"
#include "orsk/codec/ud1/residualpacking.h"
#include "orsk/codec/ud1/residualwords.h"
#include "orsk/codec/ud1/strokeplan.h"
#include "orsk/codec/ud1/strokereader.h"
#include "orsk/codec/ud1/widesteps.h"
#include "tavik/crc/crc32.h"

namespace Orsk::Codec::UD1 {

namespace {

// Frames packed in place are checked in runs of at least this many bytes, which stay in
// the cache of the thread that packed them.
constexpr size_t kCheckedRunBytes = 16 * 1024;

// Packs frames' headers and residuals into big-endian words of 3 or 4 bytes at a cursor
// into memory that has room for them (FrameWords tells how much each frame takes).
class CWriter {
public:
    CWriter(const SStrokePlan& plan, uint8_t* to)
        : m_plan(plan), m_wordBytes(plan.params.wordBits / 8), m_wide(WideStepsRun()), m_at(to)
    {
    }

    void WriteFrame(const SFramePlan& frame, const int32_t* residuals);
    void WriteTerminator() { PutWord(SFrameHeader::Terminator(m_plan.params, m_plan.channels).Pack()); }
    uint8_t* At() const { return m_at; }
    void MoveTo(uint8_t* to) { m_at = to; }

private:
    void PutWord(uint32_t word) { m_at = PutWordAt(m_at, word, m_wordBytes); }
    void PutPacked(const int32_t* residuals, int32_t count, int32_t width);
    void PutPerChannel(const SFramePlan& frame, const int32_t* residuals);

    const SStrokePlan& m_plan;
    int32_t m_wordBytes;
    bool m_wide;
    uint8_t* m_at;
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
    m_at = PackResiduals(m_at, residuals, count, width, m_wordBytes, m_wide);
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

// What a range of frames holds: its values, and the values and the bytes of its longest frame.
struct SRangeMeasure {
    int64_t total = 0;
    int32_t largest = 0;
    uint64_t largestBytes = 0;
};

SRangeMeasure MeasureRange(const SStrokePlan& plan, size_t first, size_t last)
{
    SRangeMeasure measure;
    const auto wordBytes = uint64_t(plan.params.wordBits / 8);
    for (size_t f = first; f < last; ++f) {
        measure.total += plan.frames[f].count;
        measure.largest = std::max(measure.largest, plan.frames[f].count);
        measure.largestBytes = std::max(measure.largestBytes, FrameWords(plan.frames[f]) * wordBytes);
    }
    return measure;
}

// Writes frames [first, last) of the plan, whose first value is the value index at, reading
// them with reader (which stands at the plan's first value) and a difference history of
// their own, and gives their bytes to crc. Each frame is packed at the writer's
// cursor, or, when out is given, into a buffer of the frame's size that then goes to out.
// Reports progress when report says so.
void WriteRange(const SStrokePlan& plan, CStrokeReader& reader, size_t first, size_t last, int64_t at,
                CWriter& writer, CBinStream* out, Tavik::CRC::CCRC32X& crc, CProgress& progress, bool report)
{
    const auto [total, largest, largestBytes] = MeasureRange(plan, first, last);
    CDifferences differences(plan.channels);
    const int64_t priming = std::min<int64_t>(at, int64_t(kPrimingValues) * plan.channels);
    // Left uninitialised: only as much as the longest frame needs is ever touched.
    const auto residuals = std::make_unique_for_overwrite<int32_t[]>(size_t(largest));
    const auto frameBytes =
        out != nullptr ? std::make_unique_for_overwrite<uint8_t[]>(size_t(largestBytes)) : nullptr;
    if (at > 0) {
        reader.Seek(uint32_t(reader.Tell() + at - priming));
        differences.Follow(reader.ReadValues(uint32_t(priming)), int32_t(priming));
    }
    int64_t written = 0;
    int32_t percent = 0;
    // Packed in place, the bytes not yet checked: they are checked in runs of a few frames,
    // while they are still in the cache, since a frame's few hundred bytes at a time make
    // the check several times slower than the packing.
    const uint8_t* unchecked = writer.At();
    for (size_t f = first; f < last; ++f) {
        const SFramePlan& frame = plan.frames[f];
        if (progress.IsCancelled())
            throw CSmpEncode::EXCEPTION_CANCELLED;
        // A run at a time that the reader's own buffer holds: a frame of thousands of values
        // read at once would grow that buffer, and each stroke's reader would touch its pages
        // afresh. The history runs on from call to call, each starting with channel 0.
        static_assert(CStrokeReader::kBufferValues % CDifferences::kMaxChannels == 0);
        for (int32_t done = 0; done < frame.count;) {
            const int32_t n = std::min(frame.count - done, int32_t(CStrokeReader::kBufferValues));
            differences.ComputeOrder(reader.ReadValues(uint32_t(n)), n, frame.order, residuals.get() + done);
            done += n;
        }
        if (out != nullptr)
            writer.MoveTo(frameBytes.get());
        uint8_t* const packed = writer.At();
        writer.WriteFrame(frame, residuals.get());
        // The bytes are checked on the thread that packed them.
        const auto bytes = size_t(writer.At() - packed);
        if (out != nullptr) {
            crc.Update(packed, bytes);
            out->WriteBytes(packed, uint32_t(bytes));
        } else if (size_t(writer.At() - unchecked) >= kCheckedRunBytes) {
            crc.Update(unchecked, size_t(writer.At() - unchecked));
            unchecked = writer.At();
        }
        written += frame.count;
        const int32_t now = int32_t(written * 50 / total);
        if (report && now != percent) {
            percent = now;
            progress.SetPercent(50.0 + double(written) * 50.0 / double(total));
        }
    }
    if (out == nullptr)
        crc.Update(unchecked, size_t(writer.At() - unchecked));
}

// Where each chunk of a stroke's frames starts: its first frame, its first value and its
// first byte in the output.
struct SChunkBounds {
    std::vector<size_t> frames;
    std::vector<int64_t> values;
    std::vector<uint64_t> bytes;
};

// The frames cut into chunks of about as many values each. Each chunk starts at the first
// frame that starts at or after its share of the values. No list of every frame's start:
// for a long stroke it would be megabytes of fresh pages filled on one thread.
SChunkBounds CutChunks(const SStrokePlan& plan, int32_t chunks, uint64_t wordBytes)
{
    const size_t frames = plan.frames.size();
    int64_t total = 0;
    for (const SFramePlan& frame : plan.frames)
        total += frame.count;
    SChunkBounds bounds{std::vector<size_t>(size_t(chunks) + 1, frames),
                        std::vector<int64_t>(size_t(chunks) + 1, total), std::vector<uint64_t>(size_t(chunks) + 1, 0)};
    bounds.frames[0] = 0;
    bounds.values[0] = 0;
    int32_t next = 1;
    int64_t start = 0;
    for (size_t f = 0; f < frames && next < chunks; start += plan.frames[f].count, ++f) {
        for (; next < chunks && start >= total * next / chunks; ++next) {
            bounds.frames[size_t(next)] = f;
            bounds.values[size_t(next)] = start;
        }
    }
    for (int32_t p = 0; p < chunks; ++p) {
        uint64_t words = 0;
        for (size_t f = bounds.frames[size_t(p)]; f < bounds.frames[size_t(p) + 1]; ++f)
            words += FrameWords(plan.frames[f]);
        bounds.bytes[size_t(p) + 1] = bounds.bytes[size_t(p)] + words * wordBytes;
    }
    return bounds;
}

// The frames one after another through the stream, on this thread.
uint32_t WriteInOrder(const SStrokePlan& plan, CStrokeReader& reader, CBinStream& out, CProgress& progress)
{
    const auto wordBytes = uint32_t(plan.params.wordBits / 8);
    CWriter writer(plan, nullptr);
    Tavik::CRC::CCRC32X crc;
    WriteRange(plan, reader, 0, plan.frames.size(), 0, writer, &out, crc, progress, true);
    std::array<uint8_t, 4> terminator{};
    writer.MoveTo(terminator.data());
    writer.WriteTerminator();
    crc.Update(terminator.data(), wordBytes);
    out.WriteBytes(terminator.data(), wordBytes);
    return crc.GetCRC();
}

} // namespace

uint32_t WriteFrames(const SStrokePlan& plan, CStrokeReader& reader, CBinStream& out, CProgress& progress,
                     int32_t pieces, CCodedChunks* coded)
{
    progress.SetPercent(50.0);
    const size_t frames = plan.frames.size();
    const auto wordBytes = uint64_t(plan.params.wordBits / 8);
    auto* memory = dynamic_cast<CBinStreamMemory*>(&out);
    // A stream in memory takes the frames in place, whatever the count of pieces: through
    // the window, each frame's bytes would be copied twice more.
    pieces = std::max(pieces, 1);
    if (frames < size_t(pieces) || memory == nullptr)
        return WriteInOrder(plan, reader, out, progress);
    // The chunks are packed by the pieces' threads, each taking the next chunk in turn,
    // straight into their places in the output, whose bytes are known from the plan: the
    // bytes are the same as one thread's, and each chunk's CRC, taken on its thread, joins
    // the others' without the bytes being read again.
    const int32_t chunks = pieces > 1 ? pieces * kChunksPerThread : 1;
    const SChunkBounds bounds = CutChunks(plan, chunks, wordBytes);
    const std::vector<uint64_t>& offsets = bounds.bytes;
    const uint64_t size = offsets[size_t(chunks)] + wordBytes;
    if (uint64_t(out.Tell()) + size > CBinStreamMemory::kMaxSize)
        throw CSmpEncode::EXCEPTION_UNSUPPORTED_SOURCE;
    const bool own = out.Tell() == 0;
    uint8_t* const base = memory->Extend(uint32_t(size));
    // Only a store that holds the frames alone can be copied to the file as they come.
    if (coded != nullptr && own)
        coded->Open(base, offsets, size);
    std::vector<uint32_t> crcs(size_t(chunks), 0);
    RunChunks(pieces, chunks, [&](int32_t p) {
        const size_t first = bounds.frames[size_t(p)];
        const size_t last = bounds.frames[size_t(p) + 1];
        if (first == last) {
            if (coded != nullptr && own)
                coded->Done(p, 0);
            return;
        }
        // A single chunk reads with the caller's reader: a copy would copy its buffer too.
        std::optional<CStrokeReader> copy;
        if (chunks > 1)
            copy.emplace(reader);
        CWriter writer(plan, base + offsets[size_t(p)]);
        Tavik::CRC::CCRC32X crc;
        WriteRange(plan, copy ? *copy : reader, first, last, bounds.values[size_t(p)], writer, nullptr, crc, progress,
                   p == 0);
        crcs[size_t(p)] = crc.GetCRC();
        if (coded != nullptr && own)
            coded->Done(p, crcs[size_t(p)]);
    });
    CWriter terminator(plan, base + offsets[size_t(chunks)]);
    terminator.WriteTerminator();
    Tavik::CRC::CCRC32X crc;
    for (int32_t p = 0; p < chunks; ++p)
        crc.Append(crcs[size_t(p)], offsets[size_t(p) + 1] - offsets[size_t(p)]);
    crc.Update(base + offsets[size_t(chunks)], size_t(wordBytes));
    progress.SetPercent(100.0);
    return crc.GetCRC();
}

} // namespace Orsk::Codec::UD1
