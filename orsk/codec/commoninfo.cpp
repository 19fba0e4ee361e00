/*
 * Changes chosen bits of the flag fields and leaves the others as they were.
 */
#include "orsk/codec/commoninfo.h"

namespace Orsk::Codec {

void SCommonInfo::SetFileFlag(bool on)
{
    m_fileFlags = on ? uint8_t(m_fileFlags | 1u) : uint8_t(m_fileFlags & ~1u);
}

void SCommonInfo::SetFormatMarker(int variant)
{
    int32_t marker = 0;
    switch (variant) {
    case 1: marker = 6; break;
    case 2: marker = 4; break;
    case 3: marker = 2; break;
    default: break;
    }
    // The mask 6 is bits 1 and 2: flags 0x0B become 0x0D for variant 2.
    m_flags = (m_flags & ~int32_t(6)) | marker;
}

} // namespace Orsk::Codec
