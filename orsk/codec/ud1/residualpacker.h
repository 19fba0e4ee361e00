#pragma once

#include <cstdint>
#include <vector>

namespace Orsk::Codec::UD1 {

// Packs width-bit two's-complement residuals most significant bit first into words of
// wordBits bits, appending each word as it completes.
class CResidualPacker {
public:
    CResidualPacker(int32_t width, int32_t wordBits, std::vector<uint32_t>& words)
        : m_width(width), m_wordBits(wordBits), m_mask((1u << width) - 1),
          m_wordMask(uint32_t((uint64_t(1) << wordBits) - 1)), m_words(words)
    {
    }

    // The residual must fit the width; only its low width bits are kept.
    void Put(int32_t residual)
    {
        m_acc = (m_acc << m_width) | (uint32_t(residual) & m_mask);
        m_bits += m_width;
        if (m_bits >= m_wordBits) {
            m_bits -= m_wordBits;
            m_words.push_back(uint32_t(m_acc >> m_bits) & m_wordMask);
        }
    }

    // Appends the partial word, if any, with its low bits 0.
    void Finish()
    {
        if (m_bits > 0)
            m_words.push_back(uint32_t(m_acc << (m_wordBits - m_bits)) & m_wordMask);
        m_bits = 0;
    }

private:
    int32_t m_width;
    int32_t m_wordBits;
    uint32_t m_mask;
    uint32_t m_wordMask;
    uint64_t m_acc = 0;
    int32_t m_bits = 0;
    std::vector<uint32_t>& m_words;
};

} // namespace Orsk::Codec::UD1
