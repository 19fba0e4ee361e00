/*
 * Holds sample values in one of two forms: a growable vector of 32-bit values, or a fixed block of
 * 16-bit values that streams can share. While m_narrow is set, the block holds the values and the
 * vector is empty. Reads copy from whichever form is in use, whereas calls that write or hand out
 * 32-bit pointers widen first and then work on the vector. HoldNarrow has to allow the narrow form
 * before GrowNarrow gives out a block.
 */
#include "orsk/codec/internal/smpstreammemory.h"

#include <algorithm>
#include <stdexcept>

#include "orsk/codec/valuearena.h"

namespace Orsk::Codec {

// Never shortens the stream: a smaller size returns early, though only after widening. Passing
// false for zero leaves the new values for the caller to write.
void CSmpStreamMemory::GrowTo(uint64_t size, bool zero)
{
    WidenAll();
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
    WidenAll();
    m_values.reserve(std::min(n, kMaxValues));
}

// Adds n values at the end, wherever the cursor stood, and returns the first of them for the
// caller to fill; the cursor moves to the new end.
int32_t* CSmpStreamMemory::Grow(uint32_t n)
{
    WidenAll();
    const size_t first = m_values.size();
    GrowTo(uint64_t(first) + n, false);
    m_cursor = uint32_t(m_values.size());
    return m_values.data() + first;
}

int32_t* CSmpStreamMemory::Ptr(uint32_t i)
{
    if (i >= GetSize())
        return nullptr;
    WidenAll();
    return &m_values[i];
}

int32_t* CSmpStreamMemory::At(uint32_t i)
{
    GrowTo(uint64_t(i) + 1);
    return &m_values[i];
}

void CSmpStreamMemory::Push(int32_t value)
{
    WidenAll();
    // A cursor before the end overwrites, and one past the end has the gap filled with zeros by
    // At. When the stream is full, At throws before the cursor moves.
    if (m_cursor == m_values.size() && m_values.size() < kMaxValues)
        m_values.push_back(value);
    else
        *At(m_cursor) = value;
    ++m_cursor;
}

// One write for the whole block: widening and growing once instead of once per value, and
// a block that would pass the largest stream is refused before any of it is written.
void CSmpStreamMemory::Append(const int32_t* src, uint32_t n)
{
    WriteAt(m_cursor, src, n);
    m_cursor += n;
}

void CSmpStreamMemory::WriteAt(uint32_t pos, const int32_t* src, uint32_t n)
{
    // The sum is taken in 64 bits: in 32, pos 4294967295 with n 2 would wrap to 1 and pass.
    if (uint64_t(pos) + n > kMaxValues)
        throw std::length_error("sample stream too long");
    WidenAll();
    // Only values before pos that nobody wrote need zeros.
    if (pos > m_values.size())
        GrowTo(pos);
    GrowTo(uint64_t(pos) + n, false);
    std::copy(src, src + n, m_values.begin() + pos);
}

uint32_t CSmpStreamMemory::ReadAt(int32_t* dst, uint32_t n, uint32_t pos) const
{
    const uint32_t size = GetSize();
    if (pos >= size)
        return 0;
    const uint32_t count = std::min(n, size - pos);
    if (m_narrow)
        std::copy_n(m_narrow + pos, count, dst);
    else
        std::copy_n(m_values.begin() + pos, count, dst);
    return count;
}

uint32_t CSmpStreamMemory::Read(int32_t* dst, uint32_t n)
{
    const uint32_t count = ReadAt(dst, n, m_cursor);
    m_cursor += count;
    return count;
}

void CSmpStreamMemory::HoldNarrow(std::shared_ptr<CValueArena> arena)
{
    m_narrowAllowed = true;
    m_arena = std::move(arena);
}

int16_t* CSmpStreamMemory::GrowNarrow(uint32_t n)
{
    // A stream that already holds values gets null too, because a narrow block is never enlarged.
    if (!m_narrowAllowed || GetSize() != 0)
        return nullptr;
    if (n > kMaxValues)
        throw std::length_error("sample stream too long");
    const size_t bytes = size_t(n) * sizeof(int16_t);
    if (m_arena) {
        CValueArena::SBlock block = m_arena->Take(bytes, LARGE_BLOCK_WHOLE);
        m_narrowBlock = std::move(block.region);
        m_narrow = reinterpret_cast<int16_t*>(block.data);
    } else {
        TLargeBlock block = MakeLargeBlock(bytes, LARGE_BLOCK_WHOLE);
        // The deleter is copied before release gives up the block, so that the shared pointer
        // frees it the same way.
        const SLargeBlockFree free = block.get_deleter();
        m_narrowBlock = std::shared_ptr<uint8_t>(block.release(), free);
        m_narrow = reinterpret_cast<int16_t*>(m_narrowBlock.get());
    }
    m_narrowSize = n;
    m_values.clear();
    m_cursor = n;
    return m_narrow;
}

int32_t* CSmpStreamMemory::Widen(uint32_t valid)
{
    if (m_narrow) {
        const int16_t* narrow = m_narrow;
        const uint32_t size = m_narrowSize;
        // Keeps the block alive until the copy below is done; this stream's hold on it ends on
        // return.
        const std::shared_ptr<uint8_t> keep = std::move(m_narrowBlock);
        m_narrow = nullptr;
        m_narrowSize = 0;
        m_values.resize(size);
        // With valid 300 and size 1000, only the first 300 values are carried over, yet the stream
        // still has 1000.
        std::copy_n(narrow, std::min(valid, size), m_values.begin());
    }
    return m_values.data();
}

// A narrow source is shared without copying its values, a wide one is copied. The cursor stays
// where it was.
void CSmpStreamMemory::ShareFrom(const CSmpStreamMemory& source)
{
    SetHeader(source.GetHeader());
    if (source.m_narrow) {
        m_values.clear();
        m_narrowBlock = source.m_narrowBlock;
        m_narrow = source.m_narrow;
        m_narrowSize = source.m_narrowSize;
        return;
    }
    m_narrowBlock.reset();
    m_narrow = nullptr;
    m_narrowSize = 0;
    m_values.assign(source.m_values.begin(), source.m_values.end());
}

} // namespace Orsk::Codec
