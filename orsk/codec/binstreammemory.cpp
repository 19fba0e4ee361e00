#include "orsk/codec/binstreammemory.h"

#include <algorithm>
#include <cstring>

namespace Orsk::Codec {

uint32_t CBinStreamMemory::GetLength()
{
    Flush();
    return m_size;
}

bool CBinStreamMemory::WriteBlock(const uint8_t* src, uint32_t len, uint32_t pos)
{
    const uint64_t end = uint64_t(pos) + len;
    if (end > kMaxSize)
        return false;
    if (end > m_data.size()) {
        uint64_t capacity = std::max<uint64_t>(m_data.size(), kInitialCapacity);
        while (capacity < end)
            capacity *= 2;
        // Bytes between the old end and pos (after a seek past the end) read as zero.
        m_data.resize(size_t(std::min<uint64_t>(capacity, kMaxSize)));
    }
    if (len != 0)
        std::memcpy(m_data.data() + pos, src, len);
    m_size = std::max(m_size, uint32_t(end));
    return true;
}

uint32_t CBinStreamMemory::ReadBlock(uint32_t pos, uint32_t len, uint8_t* dst)
{
    if (pos >= m_size)
        return 0;
    const uint32_t count = std::min(len, m_size - pos);
    std::memcpy(dst, m_data.data() + pos, count);
    return count;
}

void CBinStreamMemory::Attach(std::vector<uint8_t> data)
{
    DiscardWindow();
    m_data = std::move(data);
    m_size = uint32_t(std::min<size_t>(m_data.size(), kMaxSize));
}

const uint8_t* CBinStreamMemory::GetData()
{
    Flush();
    return m_data.data();
}

} // namespace Orsk::Codec
