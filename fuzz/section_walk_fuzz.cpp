// Any bytes as a sample container of each variant: the section walk for every tag the
// readers ask for, with the descriptor checks, the alignment skip and the bytes left in
// the section found. The first byte picks the variant (1 to 4) and the map flag.
#include <cstddef>
#include <cstdint>

#include "orsk/codec/binstreamref.h"
#include "orsk/codec/codecformat.h"
#include "orsk/codec/ud1/sectiondescriptor.h"
#include "orsk/codec/ud1/sectionframing.h"
#include "orsk/codec/ud1/sectionvalues.h"

using namespace Orsk::Codec;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const SCodecFormat format(1 + (data[0] & 3), (data[0] >> 2) & 1, 2, 12);
    Util::CBinStreamRef in(data + 1, uint32_t(size - 1));
    UD1::CSectionFraming framing(format, format.GetParams(), in);
    for (UD1::ESectionKind kind : {UD1::SECTION_COMMON, UD1::SECTION_CATEGORY, UD1::SECTION_MAP, UD1::SECTION_PRESET,
                                   UD1::SECTION_PROGRAM, UD1::SECTION_STROKE, UD1::SECTION_META}) {
        const auto descriptor = UD1::SelectDescriptor(kind, format);
        if (!descriptor || framing.Find(*descriptor) != UD1::SECTION_READ)
            continue;
        if (framing.BytesLeftInSection() >= 33)
            UD1::ReadName33(in);
        framing.SkipToAlignment();
    }
    // Every stroke section, as the stroke reader scans them.
    if (framing.OpenFirst() == UD1::SECTION_READ) {
        while (framing.SeekSection(UD1::MakeTag("stk")) == UD1::SECTION_READ)
            UD1::ReadS24BE(in);
    }
    return 0;
}
