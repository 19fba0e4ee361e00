/*
 * Moves a preset between the model and one of three byte layouts, chosen from the container's
 * variant and revision. Read parses the layout it finds into a local record, converts it to the
 * other two forms and stores all three together, so a later Write for another container only has
 * to pick a form. Write does no conversion itself: a change made to one form alone does not reach
 * the others.
 */
#include "orsk/codec/ud1/sectionpreset.h"

#include "orsk/codec/binstream.h"
#include "orsk/codec/codecformat.h"
#include "orsk/codec/internal/presetforms.h"
#include "orsk/codec/internal/presetinfo.h"
#include "orsk/codec/samplefile.h"
#include "orsk/codec/ud1/presetv4body.h"
#include "orsk/codec/ud1/sectionbody.h"
#include "orsk/codec/ud1/sectiondescriptor.h"
#include "orsk/codec/ud1/sectionframing.h"

namespace Orsk::Codec::UD1 {

namespace {

constexpr int32_t kFirstFullRevision = 12;
constexpr int32_t kFirstV4Revision = 4;

// Each element takes one byte in the file, so values read this way lie between 0 and 255.
template <size_t N>
void ReadBytes(CBinStream& in, std::array<int32_t, N>& values)
{
    for (int32_t& value : values)
        value = in.ReadU8();
}

// Only the low eight bits of a value are stored: 256 would be written as 0.
template <size_t N>
void WriteBytes(CBinStream& out, const std::array<int32_t, N>& values)
{
    for (int32_t value : values)
        out.WriteU8(uint8_t(value));
}

} // namespace

// Read and Write both ask here, so a container is written in the same layout it is read in.
// Variant 3 is compact up to revision 11 and full from 12; variant 4 has a layout only from
// revision 4.
CSectionPreset::ELayout CSectionPreset::SelectLayout(const SCodecFormat& format)
{
    switch (format.variant) {
    case 1:
    case 2:
        return LAYOUT_COMPACT;
    case 3:
        return format.revision >= kFirstFullRevision ? LAYOUT_FULL : LAYOUT_COMPACT;
    case 4:
        return format.revision >= kFirstV4Revision ? LAYOUT_V4 : LAYOUT_NONE;
    default:
        return LAYOUT_NONE;
    }
}

ESectionResult CSectionPreset::Read(const SCodecFormat& format, const SCodecParams& params, CBinStream& in)
{
    CSectionFraming framing(format, params, in);
    if (const ESectionResult found = Find(SECTION_PRESET, format, framing); found != SECTION_READ)
        return found;
    SPresetInfo preset;
    switch (SelectLayout(format)) {
    case LAYOUT_COMPACT:
        // One byte per element makes the array's size the number of bytes needed.
        if (BodyBytesLeft(framing) < preset.m_compact.size())
            return SECTION_LENGTH_MISMATCH;
        // The values read are kept, so that writing the compact layout again gives them back.
        ReadBytes(in, preset.m_compact);
        // The full form must exist before it is copied as the base of the variant-4 form.
        preset.m_full = CompactToFull(preset.m_compact);
        preset.m_v4.m_base = preset.m_full;
        break;
    case LAYOUT_FULL:
        if (BodyBytesLeft(framing) < preset.m_full.size())
            return SECTION_LENGTH_MISMATCH;
        ReadBytes(in, preset.m_full);
        FullToExtended(preset.m_full, preset.m_v4);
        preset.m_compact = FullToCompact(preset.m_full);
        break;
    case LAYOUT_V4:
        if (!CPresetV4Body::Read(framing, preset.m_v4))
            return SECTION_LENGTH_MISMATCH;
        CopyPresetForm(preset);
        // FullToCompact works from m_full, so it has to come after CopyPresetForm.
        preset.m_compact = FullToCompact(preset.m_full);
        break;
    case LAYOUT_NONE:
        break;
    }
    const ESectionResult result = FinishBody(framing);
    // The model's preset and the remembered variant change together, and only for an accepted
    // body; a failed read leaves both as they were.
    if (result == SECTION_READ) {
        *GetFile().CreatePreset() = preset;
        m_readVariant = format.variant;
    }
    return result;
}

void CSectionPreset::Write(const SCodecFormat& format, const SCodecParams& params, CBinStream& out)
{
    const auto descriptor = SelectDescriptor(SECTION_PRESET, format);
    if (!descriptor)
        return;
    const SPresetInfo fallback;
    const SPresetInfo* stored = GetFile().GetPreset();
    // Both choices are existing objects, so the reference copies nothing; fallback has to live
    // until the body is written.
    const SPresetInfo& preset = stored != nullptr ? *stored : fallback;
    CSectionFraming framing(format, params, out);
    framing.Open(*descriptor);
    switch (SelectLayout(format)) {
    case LAYOUT_COMPACT:
        WriteBytes(out, preset.m_compact);
        break;
    case LAYOUT_FULL:
        WriteBytes(out, preset.m_full);
        break;
    case LAYOUT_V4:
        CPresetV4Body::Write(out, preset.m_v4);
        break;
    case LAYOUT_NONE:
        break;
    }
    framing.Close();
}

} // namespace Orsk::Codec::UD1
