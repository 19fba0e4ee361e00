#pragma once

#include <cstdint>
#include <functional>

#include "orsk/codec/ud1/sectionbase.h"
#include "orsk/codec/ud1/strokegainscale.h"

namespace Orsk::Codec {
class CLegacyZoneTable;
struct SSmpHeader;
struct SStrokeInfo;
struct SStrokeLayout;
}

namespace Orsk::Codec::UD1 {

class CSectionFraming;

// One sample's stroke section ("stk"): its id, keys, rate, gain, level, decay and the
// word positions of its frames, then padding that puts the loop start on the container's
// loop alignment, then the frames themselves. Each decode job reads the section of its
// own sample; the records belong to that job.
class CSectionStroke : public CSectionBase {
public:
    // For reading the section of sample id into the three records; an older container's
    // read also gives the sample's legacy zone record its root key.
    CSectionStroke(uint32_t id, SStrokeInfo& info, SSmpHeader& header, SStrokeLayout& layout,
                   CLegacyZoneTable* legacy = nullptr);
    // For writing a sample from its records and its encoded frames; the layout's word
    // positions are relative to the frames.
    CSectionStroke(SStrokeInfo& info, SSmpHeader& header, SStrokeLayout& layout, CBinStream& frames,
                   SStrokeGainScale scale);
    // The same for frames of framesBytes that writeFrames writes to the section's stream
    // when their turn comes, for frames still being coded: false from it (the frames did
    // not all come) leaves the section unfinished, to be dropped with its stream.
    CSectionStroke(SStrokeInfo& info, SSmpHeader& header, SStrokeLayout& layout, uint64_t framesBytes,
                   std::function<bool(CBinStream& out)> writeFrames, SStrokeGainScale scale);

    // After a successful read the stream is at the stroke's first frame. A section too
    // short for its fields, or frames that would start outside the stream, give
    // SECTION_LENGTH_MISMATCH.
    ESectionResult Read(const SCodecFormat& format, const SCodecParams& params, CBinStream& in) override;
    // Read for a section whose header lies at headerAt, found by an earlier walk over the
    // file, so that reading every stroke of a file costs one walk instead of one each.
    // A header there of another kind gives SECTION_NOT_FOUND, one of another sample
    // SECTION_NO_SUCH_STROKE.
    ESectionResult ReadAt(const SCodecFormat& format, const SCodecParams& params, CBinStream& in, uint32_t headerAt);
    // Throws CSmpEncode::EXCEPTION_UNSUPPORTED_SOURCE, before writing anything, for a
    // rate (after the tune) that the 16-bit rate field cannot hold, or a gain that the
    // 24-bit mantissa and 8-bit exponent cannot hold. The stored gain reads back as the
    // info's gain (see StoreGain in the source for the resolution and the scaling).
    void Write(const SCodecFormat& format, const SCodecParams& params, CBinStream& out) override;

    // The bytes of the section's fixed part, its header included, by variant.
    static uint32_t FixedSize(int32_t variant);

private:
    // Whether the body at the stream's position belongs to this sample; the position stays.
    bool IsOwnSection(CBinStream& in) const;
    // The fields after the header that framing has just read.
    ESectionResult ReadBody(const SCodecFormat& format, const SCodecParams& params, CBinStream& in,
                            CSectionFraming& framing, uint32_t expectedVersion);

    uint32_t m_id;
    SStrokeInfo& m_info;
    SSmpHeader& m_header;
    SStrokeLayout& m_layout;
    CLegacyZoneTable* m_legacy = nullptr;
    uint64_t m_framesBytes = 0;
    std::function<bool(CBinStream& out)> m_writeFrames;
    SStrokeGainScale m_scale;
};

} // namespace Orsk::Codec::UD1
