/*
 * Reads and writes the container's opening section. Both directions take the tag, version and
 * length for the format from SelectDescriptor; reading compares them with the stream's first
 * header in that order, so a foreign tag is reported as not found before its version or length
 * counts. Only the newer container has a body: two big-endian 16-bit words, the generation and
 * then the revision.
 */
#include "orsk/codec/ud1/sectionusmp.h"

#include "orsk/codec/binstream.h"
#include "orsk/codec/codecformat.h"
#include "orsk/codec/internal/codecparams.h"
#include "orsk/codec/ud1/sectiondescriptor.h"
#include "orsk/codec/ud1/sectionframing.h"

namespace Orsk::Codec::UD1 {

ESectionResult CSectionUSMP::Read(const SCodecFormat& format, const SCodecParams& params, CBinStream& in)
{
    const auto descriptor = SelectDescriptor(SECTION_CONTAINER_HEADER, format);
    if (!descriptor)
        return SECTION_VARIANT_NOT_HANDLED;
    CSectionFraming framing(format, params, in);
    if (framing.OpenFirst() != SECTION_READ)
        return SECTION_NOT_FOUND;
    const SSectionHeader& header = framing.GetHeader();
    if (header.tag != descriptor->tag)
        return SECTION_NOT_FOUND;
    if (header.version != descriptor->version)
        return SECTION_VERSION_MISMATCH;
    if (header.length != uint32_t(descriptor->expectedLength))
        return SECTION_LENGTH_MISMATCH;
    if (format.IsNewerContainer()) {
        const uint16_t generation = in.ReadU16BE();
        // The decoder takes the revision from its own detection of the container.
        in.ReadU16BE();
        // Tested after both words, so a body cut off in either one is a length mismatch, and the
        // generation is compared only when it was really read.
        if (in.IsFailed())
            return SECTION_LENGTH_MISMATCH;
        if (generation != params.generation)
            return SECTION_VERSION_MISMATCH;
    }
    return SECTION_READ;
}

void CSectionUSMP::Write(const SCodecFormat& format, const SCodecParams& params, CBinStream& out)
{
    const auto descriptor = SelectDescriptor(SECTION_CONTAINER_HEADER, format);
    if (!descriptor)
        return;
    CSectionFraming framing(format, params, out);
    framing.Open(*descriptor);
    if (format.IsNewerContainer()) {
        out.WriteU16BE(uint32_t(params.generation));
        out.WriteU16BE(uint32_t(format.revision));
    }
    framing.Close();
}

} // namespace Orsk::Codec::UD1
