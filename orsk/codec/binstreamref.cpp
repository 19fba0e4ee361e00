/*
 * Serves reads from a borrowed block by copying whatever part of the request lies inside it, and
 * takes in no bytes.
 */
#include "orsk/codec/binstreamref.h"

#include <algorithm>
#include <cstring>

namespace Orsk::Codec::Util {

void CBinStreamRef::Rebind(const uint8_t* data, uint32_t count)
{
    DiscardWindow();
    m_data = data;
    m_count = count;
}

bool CBinStreamRef::WriteBlock(const uint8_t*, uint32_t len, uint32_t)
{
    // An empty write changes nothing, so it counts as done.
    return len == 0;
}

uint32_t CBinStreamRef::ReadBlock(uint32_t pos, uint32_t len, uint8_t* dst)
{
    if (pos >= m_count)
        return 0;
    const uint32_t count = std::min(len, m_count - pos);
    std::memcpy(dst, m_data + pos, count);
    return count;
}

} // namespace Orsk::Codec::Util
