/*
 * Codes a small sample file to bytes and reads such bytes back, all on the calling thread.
 * Encoding first describes the strokes as a sample file with zones, entries and a category, then
 * runs the header, stroke and trailer steps in that order. Decoding detects the format, reads the
 * header, and lets the entries found there decide which strokes to decode before the trailer.
 */
#include "orsk/codec/memorycoding.h"

#include "orsk/codec/binstreammemory.h"
#include "orsk/codec/binstreamref.h"
#include "orsk/codec/categoryinfo.h"
#include "orsk/codec/codecfactory.h"
#include "orsk/codec/detectformat.h"
#include "orsk/codec/encodeoptions.h"
#include "orsk/codec/guardedstep.h"
#include "orsk/codec/internal/smpstreammemory.h"
#include "orsk/codec/progress.h"
#include "orsk/codec/samplefile.h"

namespace Orsk::Codec {

namespace {

constexpr int32_t kTopKey = 108;
constexpr int32_t kKeys = 88;

SSampleFile Describe(const SCodecFormat& format, const SMemorySampleFile& memory)
{
    SSampleFile file;
    file.m_common.m_name1 = memory.name;
    file.m_common.SetFormatMarker(format.variant);
    const int32_t count = static_cast<int32_t>(memory.strokes.size());
    // Three strokes give a span of 29: keys 108 to 80, 79 to 51 and 50 to 22. The division's
    // remainder leaves the lowest key, 21, without a zone.
    const int32_t span = count > 0 ? kKeys / count : kKeys;
    for (int32_t i = 0; i < count; ++i) {
        SMapZone zone(memory.strokes[i].info.m_rootKey);
        zone.m_topKey = kTopKey - i * span;
        zone.m_bottomKey = zone.m_topKey - span + 1;
        // The zone must go in before its entry, because AddEntry raises the count of the last zone
        // added.
        file.AddZone(zone);
        SMapEntry entry;
        entry.m_sampleId = memory.strokes[i].info.m_id;
        file.AddEntry(entry);
    }
    SCategoryInfo* category = file.CreateCategory();
    category->m_category = memory.category;
    category->m_subCategory = memory.subCategory;
    return file;
}

} // namespace

SMemoryEncoded EncodeInMemory(const SCodecFormat& format, const SMemorySampleFile& memory)
{
    SMemoryEncoded encoded;
    SSampleFile file = Describe(format, memory);
    CProgress progress;
    SEncodeOptions options;
    options.targetBits = 14;
    options.scaleMode = 2;
    CBinStreamMemory out;
    encoded.result = Util::GuardedEncode([&] {
        auto encoder = CreateEncoder(format, options, progress);
        encoder->EncodeHeader(file);
        for (const SMemoryStroke& stroke : memory.strokes) {
            CSmpStreamMemory values;
            values.Append(stroke.values.data(), static_cast<uint32_t>(stroke.values.size()));
            values.SetHeader(stroke.header);
            encoder->EncodeStroke(stroke.info, values);
        }
        encoder->EncodeTrailer(out);
    });
    // After a failure the payload stays empty, so no partly written output reaches the caller.
    if (encoded.result != ENCODE_SUCCESS)
        return encoded;
    const uint8_t* data = out.GetData();
    encoded.payload.assign(data, data + out.GetLength());
    encoded.version = ToBinVersion(format, file.m_common.m_version);
    // Category 14 with sub-category 0 gives 917504.
    encoded.category = memory.category * 65536 + memory.subCategory;
    return encoded;
}

SMemoryDecoded DecodeInMemory(const std::vector<uint8_t>& payload)
{
    SMemoryDecoded decoded;
    Util::CBinStreamRef in(payload.data(), static_cast<uint32_t>(payload.size()));
    decoded.format = DetectFormat(in);
    if (decoded.format.variant == 0) {
        decoded.result = DECODE_NOT_RECOGNIZED;
        return decoded;
    }
    SSampleFile file;
    decoded.result = Util::GuardedDecode([&] {
        auto decoder = CreateDecoder(decoded.format, "memory");
        decoder->DecodeHeader(in, file);
        for (const SMapEntry& entry : file.m_map.m_entries) {
            SStrokeInfo info;
            CSmpStreamMemory values;
            // Strokes read through a stream of their own, apart from the one the header and
            // trailer steps share.
            Util::CBinStreamRef strokeIn(payload.data(), static_cast<uint32_t>(payload.size()));
            decoder->DecodeStroke(entry.m_sampleId, strokeIn, info, values, 1);
            // Reached only when the stroke decoded without throwing; two entries with the same
            // sample id count twice.
            ++decoded.strokes;
        }
        decoder->DecodeTrailer(in, file);
    });
    // The file outlives the guarded step, so a category read before a later failure is still
    // reported.
    if (file.HasCategory()) {
        decoded.category = file.GetCategory()->m_category;
        decoded.subCategory = file.GetCategory()->m_subCategory;
    }
    return decoded;
}

} // namespace Orsk::Codec
