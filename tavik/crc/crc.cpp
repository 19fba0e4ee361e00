/*
 * Keeps a running CRC-32 as a register, inverted around each call to Crc32Update for bytes or
 * Crc32Combine for runs already checked, and separately sums plain bytes.
 */
#include "tavik/crc/bytesum.h"
#include "tavik/crc/crc32.h"
#include "tavik/crc/crc32combine.h"
#include "tavik/crc/crc32update.h"

namespace Tavik::CRC {

void CCRC32X::Update(const uint8_t* data, size_t n)
{
    // The true CRC is the register inverted.
    m_state = ~Crc32Update(~m_state, data, n);
}

void CCRC32X::Append(uint32_t crc, uint64_t length) { m_state = ~Crc32Combine(~m_state, crc, length); }

uint32_t CCRC32X::GetValue() const { return m_state == 0 ? 0 : ~m_state; }

uint32_t ByteSum(const uint8_t* data, size_t n, uint32_t initial)
{
    // With n at 0 data is not read and initial comes back.
    for (size_t i = 0; i < n; ++i)
        initial += data[i];
    return initial;
}

} // namespace Tavik::CRC
