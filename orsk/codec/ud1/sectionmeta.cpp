/*
 * Reads and writes a ten-byte record of a variant, an offset and a reserve size, which a write
 * follows with zero padding. Read checks the remaining body length and then the stream state
 * before it stores the record in the model. Write compares the place where the source's section
 * ended with the current output position, and the difference becomes the padding.
 */
#include "orsk/codec/ud1/sectionmeta.h"

#include <algorithm>

#include "orsk/codec/binstream.h"
#include "orsk/codec/codecformat.h"
#include "orsk/codec/internal/metainfo.h"
#include "orsk/codec/samplefile.h"
#include "orsk/codec/ud1/sectionbody.h"
#include "orsk/codec/ud1/sectiondescriptor.h"
#include "orsk/codec/ud1/sectionframing.h"

namespace Orsk::Codec::UD1 {

namespace {

// Two bytes of variant, four of offset and four of reserve size.
constexpr uint32_t kMetaBodySize = 10;
constexpr uint32_t kReserveDivisor = 64;

} // namespace

ESectionResult CSectionMeta::Read(const SCodecFormat& format, const SCodecParams& params, CBinStream& in)
{
    CSectionFraming framing(format, params, in);
    if (const ESectionResult found = Find(SECTION_META, format, framing); found != SECTION_READ)
        return found;
    if (BodyBytesLeft(framing) < kMetaBodySize)
        return SECTION_LENGTH_MISMATCH;
    SMetaInfo meta;
    meta.m_variant = in.ReadU16BE();
    meta.m_offset = in.ReadU32BE();
    meta.m_reserveBytes = in.ReadU32BE();
    if (in.IsFailed())
        return SECTION_LENGTH_MISMATCH;
    *GetFile().CreateMeta() = meta;
    return SECTION_READ;
}

void CSectionMeta::Write(const SCodecFormat& format, const SCodecParams& params, CBinStream& out)
{
    const auto descriptor = SelectDescriptor(SECTION_META, format);
    if (!descriptor)
        return;
    const uint32_t position = out.Tell();
    const SMetaInfo* source = GetFile().GetMeta();
    // Signed 64 bits: a source end before this position means no padding, and values
    // near 2^32 must not wrap.
    int64_t padding = 0;
    // Section header and record follow either offset, so they cancel out. A source at 6400 with
    // 100 reserved, rewritten at 6000, gets 500 zero bytes; at 7000 the result is -500 and none
    // are written.
    if (source != nullptr)
        padding = int64_t(source->m_offset) + int64_t(source->m_reserveBytes) - int64_t(position);
    SMetaInfo meta;
    if (source != nullptr && padding <= int64_t(kMaxPadding)) {
        // The record goes out unchanged, old offset included, so rewriting the result later aims
        // at the same end.
        meta = *source;
    } else {
        meta.m_variant = uint16_t(format.variant);
        meta.m_offset = position;
        // With 6400 bytes in front of the section the reserve is 100; the division rounds down.
        meta.m_reserveBytes = format.variant == 3 ? position / kReserveDivisor : 0;
        padding = meta.m_reserveBytes;
    }
    // The length is announced, not filled in afterwards: the section is written front to
    // back, as a file output wants it.
    CSectionFraming framing(format, params, out);
    framing.OpenPadded(*descriptor, kMetaBodySize + uint64_t(std::max<int64_t>(padding, 0)));
    out.WriteU16BE(meta.m_variant);
    out.WriteU32BE(meta.m_offset);
    out.WriteU32BE(meta.m_reserveBytes);
    if (padding > 0)
        WriteZeros(out, uint64_t(padding));
    framing.Close();
}

} // namespace Orsk::Codec::UD1
