#pragma once

#include <cstdint>

namespace Orsk::Codec::UD1 {

// Takes width-bit residuals, sign-extended, from words of wordBits bits, most significant
// bit first. Bits of a last word beyond the residuals wanted are the caller's to drop.
class CResidualUnpacker {
public:
    CResidualUnpacker(int32_t width, int32_t wordBits) : m_width(width), m_wordBits(wordBits) {}

    void Put(uint32_t word)
    {
        m_acc = (m_acc << m_wordBits) | word;
        m_bits += m_wordBits;
    }
    bool Available() const { return m_bits >= m_width; }
    int32_t Take()
    {
        m_bits -= m_width;
        const uint32_t raw = uint32_t(m_acc >> m_bits) << (32 - m_width);
        return int32_t(raw) >> (32 - m_width);
    }

private:
    int32_t m_width;
    int32_t m_wordBits;
    uint64_t m_acc = 0;
    int32_t m_bits = 0;
};

} // namespace Orsk::Codec::UD1
