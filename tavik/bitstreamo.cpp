/*
 * Writes numbers, blocks and strings, most significant bit first, into a buffer owned by the
 * caller. Everything except the direct copy in WriteBlock() ends in WriteByteAt(), which checks
 * the bounds, merges the bits into the bytes and records an overflow in m_overflow. The sequential
 * methods advance m_position, while WriteBitsAt() takes its own position and leaves m_position
 * alone.
 */
#include "tavik/bitstreamo.h"

#include <algorithm>

namespace Tavik {

CBitStreamO::CBitStreamO(uint8_t* data, uint32_t lengthInBits)
    : m_length(lengthInBits), m_data(data) {}

CBitStreamO::CBitStreamO(const SBuffer& buffer)
    : CBitStreamO(buffer.data, static_cast<uint32_t>(buffer.size * 8)) {}

uint32_t CBitStreamO::SetBitPos(uint32_t position)
{
    const uint32_t old = m_position;
    m_position = position;
    return old;
}

void CBitStreamO::WriteU8(uint8_t value)
{
    // The position advances even if the byte did not fit, so later fields keep their distances.
    WriteByteAt(m_position, value, 8);
    m_position += 8;
}

void CBitStreamO::WriteU16(uint16_t value)
{
    WriteU8(static_cast<uint8_t>(value >> 8));
    WriteU8(static_cast<uint8_t>(value));
}

void CBitStreamO::WriteU32(uint32_t value)
{
    WriteU16(static_cast<uint16_t>(value >> 16));
    WriteU16(static_cast<uint16_t>(value));
}

void CBitStreamO::WriteBitsAt(uint32_t position, uint32_t value, uint32_t n)
{
    n = std::min<uint32_t>(n, 32);
    // Whole bytes go out from the top, then the rest: 0xABC in 12 bits is written as 0xAB and the
    // four bits 0xC.
    while (n > 8) {
        WriteByteAt(position, static_cast<uint8_t>(value >> (n - 8)), 8);
        position += 8;
        n -= 8;
    }
    if (n > 0)
        WriteByteAt(position, static_cast<uint8_t>(value & ((1u << n) - 1)), n);
}

void CBitStreamO::WriteBlock(const uint8_t* data, uint32_t n)
{
    // The direct copy needs a byte boundary and room for the whole block. A block that is too long
    // takes the loop instead, which writes the bytes that fit and marks the overflow.
    if (m_position % 8 == 0 && uint64_t(m_position) + uint64_t(n) * 8 <= m_length) {
        std::copy(data, data + n, m_data + m_position / 8);
        m_position += n * 8;
        return;
    }
    for (uint32_t i = 0; i < n; ++i) // unaligned, or overflowing: byte by byte
        WriteU8(data[i]);
}

void CBitStreamO::WriteString(std::string_view text, uint32_t capacity)
{
    // The count written is that of the shortened text, so a reader finds as many bytes as
    // announced; capacity does not include the four count bytes.
    const uint32_t count = static_cast<uint32_t>(std::min<size_t>(text.size(), capacity));
    WriteU32(count);
    for (uint32_t i = 0; i < count; ++i)
        WriteU8(static_cast<uint8_t>(text[i]));
}

// The low n (1 to 8) bits of value at the bit position; bits beside them stay.
void CBitStreamO::WriteByteAt(uint32_t position, uint8_t value, uint32_t n)
{
    // A group that does not fit entirely is dropped, without a partial write.
    if (uint64_t(position) + n > m_length) {
        m_overflow = true;
        return;
    }
    const uint32_t offset = position % 8;
    // Value and mask are placed in a 16-bit window over two bytes. For 4 bits at offset 6 the
    // shift is 6 and the mask 0x03C0: the low two bits of the first byte and the high two of the
    // second.
    const uint32_t shift = 16 - offset - n;
    const uint16_t mask = static_cast<uint16_t>(((1u << n) - 1) << shift);
    const uint16_t bits = static_cast<uint16_t>(uint32_t(value) << shift);
    uint8_t* first = m_data + position / 8;
    first[0] = static_cast<uint8_t>((first[0] & ~(mask >> 8)) | ((bits & mask) >> 8));
    // The second byte is touched only when the group crosses into it, since it may lie beyond the
    // buffer.
    if (offset + n > 8)
        first[1] = static_cast<uint8_t>((first[1] & ~mask) | (bits & mask));
}

} // namespace Tavik
