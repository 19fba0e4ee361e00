#include "tavik/crc/bytesum.h"
#include "tavik/crc/crc16.h"
#include "tavik/crc/crc32.h"
#include "tavik/crc/crctables.h"

namespace Tavik::CRC {

uint16_t Crc16(uint16_t& state, const uint8_t* data, size_t n)
{
    Crc16Reset(state);
    Crc16Update(state, data, n);
    return state;
}

void Crc16Reset(uint16_t& state) { state = 0xFFFF; }

void Crc16Update(uint16_t& state, const uint8_t* data, size_t n)
{
    const auto& table = Tables().crc16;
    for (size_t i = 0; i < n; ++i)
        state = static_cast<uint16_t>((state << 8) ^ table[((state >> 8) ^ data[i]) & 0xFF]);
}

void CCRC32X::Update(const uint8_t* data, size_t n)
{
    const auto& table = Tables().crc32;
    for (size_t i = 0; i < n; ++i)
        m_state = (m_state >> 8) ^ table[(m_state ^ data[i]) & 0xFF];
}

uint32_t CCRC32X::GetValue() const { return m_state == 0 ? 0 : ~m_state; }

uint32_t ByteSum(const uint8_t* data, size_t n, uint32_t initial)
{
    for (size_t i = 0; i < n; ++i)
        initial += data[i];
    return initial;
}

} // namespace Tavik::CRC
