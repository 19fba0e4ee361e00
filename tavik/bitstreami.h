#pragma once

#include <cstdint>
#include <string>

namespace Tavik {

// Reads values most significant bit first at any bit position; multi-byte values are
// big-endian whatever their alignment.
//
// Every read is bounded by the stream's length: bits past the end read as 0 and mark the
// stream as overrun. A message parsed from a received frame checks IsOverrun() afterwards:
// a frame whose fields run past its end is malformed, never dispatched as valid.
class CBitStreamI {
public:
    CBitStreamI(const uint8_t* data, uint32_t lengthInBits);
    virtual ~CBitStreamI() = default;

    uint32_t GetBitPos() const { return m_position; }
    uint32_t SetBitPos(uint32_t position);
    uint32_t GetLength() const { return m_length; }
    const uint8_t* GetData() const { return m_data; }
    bool IsOverrun() const { return m_overrun; }

    uint8_t ReadU8();
    uint16_t ReadU16();
    uint32_t ReadU32();
    int32_t ReadInt32();
    uint32_t ReadBits(uint32_t n);
    int32_t ReadSignedBits(uint32_t n);
    // Does not move the position; a peek past the end also marks the overrun.
    uint32_t PeekBits(uint32_t position, uint32_t n);
    // The next n bytes in place, without copying, and moves past them. Null (and the
    // stream overrun) when they run past the end or the position is not on a byte boundary.
    const uint8_t* ReadBlock(uint32_t n);
    // A text as WriteString writes it: a 32-bit count, then count bytes. Keeps at most the
    // first `keep` bytes, ending at the first zero byte among them, and skips the rest. A
    // count that runs past the end marks the overrun.
    std::string ReadString(uint32_t keep);

private:
    uint32_t m_length;
    uint32_t m_position = 0;
    const uint8_t* m_data;
    bool m_overrun = false;
};

} // namespace Tavik
