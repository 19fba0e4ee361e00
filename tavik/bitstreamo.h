#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Tavik {

// A buffer handed to a writer; the writer does not own it.
struct SBuffer {
    uint8_t* data;
    size_t size;
};

// Writes values most significant bit first at any bit position, keeping every
// neighbouring bit. Writes are bounded by the stream's length: bits that would land past
// the end are dropped and mark the stream as overflowed.
class CBitStreamO {
public:
    CBitStreamO(uint8_t* data, uint32_t lengthInBits);
    explicit CBitStreamO(const SBuffer& buffer);
    virtual ~CBitStreamO() = default;

    uint32_t GetBitPos() const { return m_position; }
    uint32_t SetBitPos(uint32_t position);
    uint32_t GetLength() const { return m_length; }
    uint8_t* GetData() const { return m_data; }
    bool IsOverflow() const { return m_overflow; }

    void WriteU8(uint8_t value);
    void WriteU16(uint16_t value);
    void WriteU32(uint32_t value);
    // The low n bits of value at an absolute position; the current position does not move.
    void WriteBitsAt(uint32_t position, uint32_t value, uint32_t n);
    // n bytes at the current position, which advances by as many bytes.
    void WriteBlock(const uint8_t* data, uint32_t n);
    // A 32-bit count, then min(length, capacity) bytes of the text, no terminator.
    void WriteString(std::string_view text, uint32_t capacity);

private:
    void WriteByteAt(uint32_t position, uint8_t value, uint32_t n);

    uint32_t m_length;
    uint32_t m_position = 0;
    uint8_t* m_data;
    bool m_overflow = false;
};

} // namespace Tavik
