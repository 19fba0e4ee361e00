#include "tavik/crc/bytesum.h"
#include "tavik/crc/crc16.h"
#include "tavik/crc/crc32.h"
#include "tavik/crc/crc32combine.h"
#include "tavik/crc/crc32update.h"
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
    const auto& slices = Tables().crc16Slices;
    uint32_t crc = state;
    // Eight bytes at a time: the register meets the first two, each byte's part after the
    // bytes behind it comes from its own table.
    for (; n >= 8; n -= 8, data += 8) {
        crc = slices[7][(crc >> 8) ^ data[0]] ^ slices[6][(crc & 0xFF) ^ data[1]] ^ slices[5][data[2]] ^
              slices[4][data[3]] ^ slices[3][data[4]] ^ slices[2][data[5]] ^ slices[1][data[6]] ^ slices[0][data[7]];
    }
    for (; n != 0; --n, ++data)
        crc = ((crc << 8) ^ table[((crc >> 8) ^ *data) & 0xFF]) & 0xFFFF;
    state = static_cast<uint16_t>(crc);
}

void CCRC32X::Update(const uint8_t* data, size_t n)
{
    // The true CRC is the register inverted.
    m_state = ~Crc32Update(~m_state, data, n);
}

void CCRC32X::Append(uint32_t crc, uint64_t length) { m_state = ~Crc32Combine(~m_state, crc, length); }

uint32_t CCRC32X::GetValue() const { return m_state == 0 ? 0 : ~m_state; }

uint32_t ByteSum(const uint8_t* data, size_t n, uint32_t initial)
{
    for (size_t i = 0; i < n; ++i)
        initial += data[i];
    return initial;
}

} // namespace Tavik::CRC
