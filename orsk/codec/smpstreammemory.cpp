#include "orsk/codec/internal/smpstreammemory.h"

#include <algorithm>
#include <stdexcept>

namespace Orsk::Codec {

void CSmpStreamMemory::GrowTo(uint64_t size, bool zero)
{
    if (size <= m_values.size())
        return;
    if (size > kMaxValues)
        throw std::length_error("sample stream too long");
    // The vector grows geometrically; new values between the old end and size are 0.
    const size_t old = m_values.size();
    m_values.resize(size_t(size));
    if (zero)
        std::fill(m_values.begin() + long(old), m_values.end(), 0);
}

void CSmpStreamMemory::Reserve(uint32_t n)
{
    m_values.reserve(std::min(n, kMaxValues));
}

int32_t* CSmpStreamMemory::Grow(uint32_t n)
{
    const size_t first = m_values.size();
    GrowTo(uint64_t(first) + n, false);
    m_cursor = uint32_t(m_values.size());
    return m_values.data() + first;
}

int32_t* CSmpStreamMemory::At(uint32_t i)
{
    GrowTo(uint64_t(i) + 1);
    return &m_values[i];
}

void CSmpStreamMemory::Push(int32_t value)
{
    if (m_cursor == m_values.size() && m_values.size() < kMaxValues)
        m_values.push_back(value);
    else
        *At(m_cursor) = value;
    ++m_cursor;
}

void CSmpStreamMemory::Append(const int32_t* src, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i)
        Push(src[i]);
}

void CSmpStreamMemory::WriteAt(uint32_t pos, const int32_t* src, uint32_t n)
{
    if (uint64_t(pos) + n > kMaxValues)
        throw std::length_error("sample stream too long");
    // Only values before pos that nobody wrote need zeros.
    if (pos > m_values.size())
        GrowTo(pos);
    GrowTo(uint64_t(pos) + n, false);
    std::copy(src, src + n, m_values.begin() + pos);
}

uint32_t CSmpStreamMemory::ReadAt(int32_t* dst, uint32_t n, uint32_t pos) const
{
    if (pos >= m_values.size())
        return 0;
    const auto count = uint32_t(std::min<size_t>(n, m_values.size() - pos));
    std::copy_n(m_values.begin() + pos, count, dst);
    return count;
}

uint32_t CSmpStreamMemory::Read(int32_t* dst, uint32_t n)
{
    const uint32_t count = ReadAt(dst, n, m_cursor);
    m_cursor += count;
    return count;
}

} // namespace Orsk::Codec
