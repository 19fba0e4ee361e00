#pragma once

#include <cstdint>

namespace Tavik {

class CBitStreamO;

// Writes the 7-bit coding: no byte it writes has bit 7 set.
class CMIDIStreamO {
public:
    explicit CMIDIStreamO(CBitStreamO& stream);
    virtual ~CMIDIStreamO() = default;

    void WriteBit(uint32_t bit);
    void WriteBits(uint32_t n, uint32_t value);
    uint32_t GetByteCount() const { return m_count / 7; }

private:
    CBitStreamO& m_stream;
    uint32_t m_count = 0;
    uint32_t m_first;
};

void WriteMidiStream16(CBitStreamO& stream, uint16_t value);
void WriteMidiStream32(CBitStreamO& stream, uint32_t value);

} // namespace Tavik
