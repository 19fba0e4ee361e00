// Any bytes as the payload of a sample file, decoded whole as the decode jobs do it: the
// variant recognised, the header step, every sample's stroke, the trailer step. Each step
// must end in a decode result, never a crash or a read outside the input.
#include <cstddef>
#include <cstdint>
#include <set>

#include "orsk/codec/binstreamref.h"
#include "orsk/codec/codecfactory.h"
#include "orsk/codec/codecformat.h"
#include "orsk/codec/detectformat.h"
#include "orsk/codec/guardedstep.h"
#include "orsk/codec/samplefile.h"
#include "orsk/codec/smpdecode.h"
#include "orsk/codec/smpstreambridgedecode.h"
#include "orsk/codec/strokeinfo.h"

using namespace Orsk::Codec;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Util::CBinStreamRef file(data, uint32_t(size));
    const SCodecFormat format = DetectFormat(file);
    if (format.variant == 0)
        return 0;
    const auto decoder = CreateDecoder(format, "fuzz");
    SSampleFile sample;
    if (Util::GuardedDecode([&] { decoder->DecodeHeader(file, sample); }) != DECODE_SUCCESS)
        return 0;
    std::set<uint32_t> decoded;
    for (const SMapEntry& entry : sample.m_map.m_entries) {
        if (!decoded.insert(entry.m_sampleId).second)
            continue;
        Util::CBinStreamRef own(data, uint32_t(size));
        SStrokeInfo info;
        CSmpStreamBridgeDecode values;
        if (Util::GuardedDecode([&] { decoder->DecodeStroke(entry.m_sampleId, own, info, values, 1); }) != DECODE_SUCCESS)
            return 0;
    }
    Util::GuardedDecode([&] { decoder->DecodeTrailer(file, sample); });
    return 0;
}
