#pragma once

#include <cstdint>

namespace Tavik {

class CBitStreamI;

// Reads the 7-bit coding: seven coded bits per byte, most significant first, bit 7 of
// every byte unused. Bounded by the underlying bit stream: coded bits past its end read
// as 0 and mark that stream as overrun.
class CMIDIStreamI {
public:
    explicit CMIDIStreamI(CBitStreamI& stream);
    virtual ~CMIDIStreamI() = default;

    uint32_t ReadBit();
    uint32_t ReadBits(uint32_t n);
    uint32_t GetByteCount() const { return m_count / 7; }

private:
    CBitStreamI& m_stream;
    uint32_t m_count = 0;
    uint32_t m_first;
};

// A 16- or 32-bit field in the 7-bit coding (3 or 5 bytes) at the reader's position,
// which then moves past it.
uint16_t ReadMidiStream16(CBitStreamI& stream);
uint32_t ReadMidiStream32(CBitStreamI& stream);

} // namespace Tavik
