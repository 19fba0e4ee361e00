// Any bytes as a sample container of each variant, read section by section as a decoder
// reads it (the strokes of the first entries of the map included), then written back from
// what was read. The first byte picks the variant (1 to 4), the map flag and the revision.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "orsk/codec/binstreammemory.h"
#include "orsk/codec/binstreamref.h"
#include "orsk/codec/codecformat.h"
#include "orsk/codec/internal/codecparams.h"
#include "orsk/codec/internal/legacyzonetable.h"
#include "orsk/codec/internal/metainfo.h"
#include "orsk/codec/internal/strokelayout.h"
#include "orsk/codec/samplefile.h"
#include "orsk/codec/smpencode.h"
#include "orsk/codec/smpheader.h"
#include "orsk/codec/strokeinfo.h"
#include "orsk/codec/ud1/sectioncategory.h"
#include "orsk/codec/ud1/sectioncommon.h"
#include "orsk/codec/ud1/sectionmap.h"
#include "orsk/codec/ud1/sectionmeta.h"
#include "orsk/codec/ud1/sectionpreset.h"
#include "orsk/codec/ud1/sectionprogram.h"
#include "orsk/codec/ud1/sectionstroke.h"
#include "orsk/codec/ud1/sectionusmp.h"

using namespace Orsk::Codec;
using namespace Orsk::Codec::UD1;

namespace {

constexpr size_t kMaxStrokes = 8;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const SCodecFormat format(1 + (data[0] & 3), (data[0] >> 2) & 1, 2, data[0] >> 3);
    const SCodecParams& params = format.GetParams();
    Util::CBinStreamRef in(data + 1, uint32_t(size - 1));

    SSampleFile file;
    CLegacyZoneTable legacy;
    CSectionUSMP header(file);
    CSectionCommon common(file, "Fuzz_Sample_Soft v2.usmp", &legacy);
    CSectionCategory category(file);
    CSectionMap map(file, &legacy);
    CSectionPreset preset(file);
    CSectionProgram program(file);
    CSectionMeta meta(file);
    CSectionBase* const sections[] = {&header, &common, &category, &map, &preset, &program, &meta};
    for (CSectionBase* section : sections)
        section->Read(format, params, in);

    const size_t strokes = std::min(file.m_map.m_entries.size(), kMaxStrokes);
    for (size_t i = 0; i < strokes; ++i) {
        SStrokeInfo info;
        SSmpHeader smpHeader;
        SStrokeLayout layout;
        CSectionStroke(file.m_map.m_entries[i].m_sampleId, info, smpHeader, layout, &legacy).Read(format, params, in);
    }
    legacy.BuildZones(file);

    // A source meta record may ask for megabytes of reserve; the writer's limit is tested
    // elsewhere, so it is not followed here.
    file.m_meta.reset();
    try {
        CBinStreamMemory out;
        for (CSectionBase* section : sections)
            section->Write(format, params, out);
    } catch (CSmpEncode::EException) {
        // A model the container cannot hold (too many zones, say) is refused, not written.
    }
    return 0;
}
