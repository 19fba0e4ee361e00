/*
 * Reads bit fields, byte blocks and counted strings from a buffer the caller keeps alive. The Read
 * methods for numbers all go through ReadBits() to PeekBits(), which checks the bounds and does
 * the extraction, while ReadBlock() checks for itself. Failures are not reported one by one but
 * collected in m_overrun, so a caller can read a whole message and test once at the end.
 */
#include "tavik/bitstreami.h"

namespace Tavik {

CBitStreamI::CBitStreamI(const uint8_t* data, uint32_t lengthInBits)
    : m_length(lengthInBits), m_data(data) {}

uint32_t CBitStreamI::SetBitPos(uint32_t position)
{
    const uint32_t old = m_position;
    m_position = position;
    return old;
}

uint8_t CBitStreamI::ReadU8() { return static_cast<uint8_t>(ReadBits(8)); }
uint16_t CBitStreamI::ReadU16() { return static_cast<uint16_t>(ReadBits(16)); }
uint32_t CBitStreamI::ReadU32() { return ReadBits(32); }
int32_t CBitStreamI::ReadInt32() { return static_cast<int32_t>(ReadBits(32)); }

uint32_t CBitStreamI::ReadBits(uint32_t n)
{
    // The position moves on even when the peek failed and gave 0.
    const uint32_t value = PeekBits(m_position, n);
    m_position += n;
    return value;
}

int32_t CBitStreamI::ReadSignedBits(uint32_t n)
{
    uint32_t value = ReadBits(n);
    // Copies the sign bit upwards: the four bits 1110 become -2. Widths 0 and 32 are left out
    // because their shifts would be undefined, and 32 bits need no extension.
    if (n > 0 && n < 32 && (value >> (n - 1)) & 1u)
        value |= ~0u << n;
    return static_cast<int32_t>(value);
}

const uint8_t* CBitStreamI::ReadBlock(uint32_t n)
{
    // The sum is made in 64 bits, since n * 8 could wrap in 32 bits and pass the check.
    if (m_position % 8 != 0 || uint64_t(m_position) + uint64_t(n) * 8 > m_length) {
        m_overrun = true;
        return nullptr;
    }
    const uint8_t* block = m_data + m_position / 8;
    m_position += n * 8;
    return block;
}

std::string CBitStreamI::ReadString(uint32_t keep)
{
    const uint32_t count = ReadU32();
    // SetBitPos() may have put the position past the end, where the subtraction would wrap.
    const uint32_t available = m_position < m_length ? (m_length - m_position) / 8 : 0;
    if (count > available) {
        // A hostile count is not walked byte by byte: the frame is malformed as a whole.
        m_overrun = true;
        m_position = m_length;
        return {};
    }
    std::string text;
    bool ended = false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t byte = ReadU8();
        ended = ended || byte == 0;
        // Bytes after the zero or beyond keep are still read, so the position ends up behind the
        // whole string.
        if (!ended && text.size() < keep)
            text.push_back(static_cast<char>(byte));
    }
    return text;
}

uint32_t CBitStreamI::PeekBits(uint32_t position, uint32_t n)
{
    // A read that fits only in part gives 0 as a whole.
    if (n > 32 || uint64_t(position) + n > m_length) {
        m_overrun = true;
        return 0;
    }
    // Up to 8 bits per step; a step that straddles a byte boundary joins the low bits of
    // one byte with the high bits of the next.
    uint32_t value = 0;
    while (n > 0) {
        const uint32_t take = n > 8 ? 8 : n;
        const uint32_t offset = position % 8;
        // The window holds two bytes, the current one on top. The next byte is loaded only when
        // the step reaches into it, as it may lie past the buffer. At offset 6 a step of 4 bits
        // shifts by 16 - 6 - 4 = 6.
        uint32_t window = uint32_t(m_data[position / 8]) << 8;
        if (offset + take > 8)
            window |= m_data[position / 8 + 1];
        value = (value << take) | ((window >> (16 - offset - take)) & ((1u << take) - 1));
        position += take;
        n -= take;
    }
    return value;
}

} // namespace Tavik
