#pragma once

#include <cstdint>

#include "orsk/codec/binstream.h"

namespace Orsk::Codec::UD1 {

// Writes frame headers and residual words big-endian, 3 or 4 bytes each.
class CFrameWordWriter {
public:
    CFrameWordWriter(CBinStream& out, int32_t wordBits) : m_out(out), m_shift(wordBits - 8) {}

    void Write(uint32_t word)
    {
        for (int32_t shift = m_shift; shift >= 0; shift -= 8)
            m_out.WriteU8(uint8_t(word >> shift));
    }

private:
    CBinStream& m_out;
    int32_t m_shift;
};

} // namespace Orsk::Codec::UD1
