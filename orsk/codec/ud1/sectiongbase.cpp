/*
 * Lets a section skip the walk along the header chain when an index already knows where its header
 * lies, with the same version and length checks either way.
 */
#include "orsk/codec/ud1/sectiongbase.h"

#include "orsk/codec/ud1/sectionbody.h"
#include "orsk/codec/ud1/sectionindex.h"

namespace Orsk::Codec::UD1 {

ESectionResult CSectionGBase::Find(ESectionKind kind, const SCodecFormat& format, CSectionFraming& framing) const
{
    // An index that has not been walked counts as none.
    if (m_index == nullptr || !m_index->IsWalked())
        return FindSection(kind, format, framing);
    const auto descriptor = SelectDescriptor(kind, format);
    if (!descriptor)
        return SECTION_VARIANT_NOT_HANDLED;
    const std::optional<uint32_t> headerAt = m_index->Find(descriptor->tag);
    return headerAt ? FindSectionAt(kind, format, framing, *headerAt) : SECTION_NOT_FOUND;
}

} // namespace Orsk::Codec::UD1
