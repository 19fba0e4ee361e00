/*
 * Turns a section kind into the descriptor its format uses, lets the framing search for it, and
 * gives body readers the two checks they share: how many bytes may still be read, and whether the
 * read ended well.
 */
#include "orsk/codec/ud1/sectionbody.h"

#include <algorithm>

#include "orsk/codec/binstream.h"
#include "orsk/codec/ud1/sectionframing.h"

namespace Orsk::Codec::UD1 {

ESectionResult FindSection(ESectionKind kind, const SCodecFormat& format, CSectionFraming& framing)
{
    const auto descriptor = SelectDescriptor(kind, format);
    return descriptor ? framing.Find(*descriptor) : SECTION_VARIANT_NOT_HANDLED;
}

ESectionResult FindSectionAt(ESectionKind kind, const SCodecFormat& format, CSectionFraming& framing,
                             uint32_t headerAt)
{
    const auto descriptor = SelectDescriptor(kind, format);
    return descriptor ? framing.FindAt(*descriptor, headerAt) : SECTION_VARIANT_NOT_HANDLED;
}

uint32_t BodyBytesLeft(CSectionFraming& framing)
{
    CBinStream& stream = framing.GetStream();
    const uint32_t length = stream.GetLength();
    const uint32_t position = stream.Tell();
    // A position at or past the end gives 0 instead of an unsigned difference that wraps. With
    // length 100, position 90 and 40 bytes left in the section, the result is min(40, 10) = 10.
    const uint32_t inStream = position < length ? length - position : 0;
    return std::min(framing.BytesLeftInSection(), inStream);
}

ESectionResult FinishBody(CSectionFraming& framing)
{
    if (framing.GetStream().IsFailed())
        return SECTION_LENGTH_MISMATCH;
    // Padding missing at the end of the stream does not undo a complete body, because the failure
    // flag is tested before this skip.
    framing.SkipToAlignment();
    return SECTION_READ;
}

void WriteZeros(CBinStream& out, uint64_t count)
{
    for (uint64_t i = 0; i < count; ++i)
        out.WriteU8(0);
}

} // namespace Orsk::Codec::UD1
