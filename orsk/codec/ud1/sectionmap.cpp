/*
 * Reads and writes the key map section, leaving the body's layout to one helper for older
 * containers and another for newer ones. A read finds the section through a framing object, checks
 * the stored version and parses into copies, which replace the live map and table once the whole
 * body has been accepted. A write takes tag and version from the descriptor, so a map can be
 * stored under another version than the one it was read from.
 */
#include "orsk/codec/ud1/sectionmap.h"

#include "orsk/codec/binstream.h"
#include "orsk/codec/codecformat.h"
#include "orsk/codec/internal/legacyzonetable.h"
#include "orsk/codec/samplefile.h"
#include "orsk/codec/ud1/newermapbody.h"
#include "orsk/codec/ud1/oldermapbody.h"
#include "orsk/codec/ud1/sectionbody.h"
#include "orsk/codec/ud1/sectiondescriptor.h"
#include "orsk/codec/ud1/sectionframing.h"

namespace Orsk::Codec::UD1 {

namespace {

// Both ends of the newer range are included: 12 and 21 pass, 11 and 22 do not.
bool AcceptsVersion(const SCodecFormat& format, uint32_t version)
{
    switch (format.variant) {
    case 1: return version == 8 || version == 9;
    case 2: return version == 10;
    default: return version >= 12 && version <= 21;
    }
}

} // namespace

CSectionMap::CSectionMap(SSampleFile& file, CLegacyZoneTable* legacy) : CSectionGBase(file), m_legacy(legacy) {}

ESectionResult CSectionMap::Read(const SCodecFormat& format, const SCodecParams& params, CBinStream& in)
{
    const auto descriptor = SelectDescriptor(SECTION_MAP, format);
    if (!descriptor)
        return SECTION_VARIANT_NOT_HANDLED;
    CSectionFraming framing(format, params, in);
    ESectionResult result = framing.OpenFirst();
    if (result == SECTION_READ)
        result = framing.SeekSection(descriptor->tag);
    if (result != SECTION_READ)
        return result;
    const uint32_t version = framing.GetHeader().version;
    if (!AcceptsVersion(format, version))
        return SECTION_VERSION_MISMATCH;

    // Read into copies: a corrupt body leaves the model and the table as they were.
    SSampleFile scratch;
    // Starting from the current map keeps whatever a body reader does not set.
    scratch.m_map = GetFile().m_map;
    // The older body reader needs a table to fill even when the caller gave none; this local one
    // is then dropped.
    CLegacyZoneTable legacy;
    if (m_legacy != nullptr)
        legacy = *m_legacy;
    const bool fits = format.IsOlderContainer() ? COlderMapBody::Read(framing, format.variant, scratch, legacy)
                                                : CNewerMapBody::Read(framing, version, scratch);
    // FinishBody runs only on a parsed body and can still reject the section, so both moves below
    // wait for its result.
    result = fits ? FinishBody(framing) : SECTION_LENGTH_MISMATCH;
    if (result == SECTION_READ) {
        GetFile().m_map = std::move(scratch.m_map);
        if (m_legacy != nullptr)
            *m_legacy = std::move(legacy);
    }
    return result;
}

void CSectionMap::Write(const SCodecFormat& format, const SCodecParams& params, CBinStream& out)
{
    const auto descriptor = SelectDescriptor(SECTION_MAP, format);
    if (!descriptor)
        return;
    const SKeyMap& map = GetFile().m_map;
    CSectionFraming framing(format, params, out);
    framing.Open(*descriptor);
    if (format.IsOlderContainer())
        COlderMapBody::Write(out, format.variant, map);
    else
        CNewerMapBody::Write(out, descriptor->version, map);
    framing.Close();
}

} // namespace Orsk::Codec::UD1
