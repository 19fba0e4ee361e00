/*
 * Starts a program record with a default name and replaces its data with a copy of the caller's
 * bytes.
 */
#include "orsk/codec/internal/programinfo.h"

#include <algorithm>
#include <string_view>

namespace Orsk::Codec {

SProgramInfo::SProgramInfo()
{
    constexpr std::string_view kDefaultName = "unnamed";
    std::copy(kDefaultName.begin(), kDefaultName.end(), m_name.begin());
}

void SProgramInfo::SetData(const uint8_t* bytes, size_t length)
{
    m_data.assign(bytes, bytes + length);
}

} // namespace Orsk::Codec
