#pragma once

#include <cstdint>

#include "orsk/codec/binstream.h"

namespace Orsk::Codec::UD1 {

// Reads frame headers and residual words big-endian, 3 or 4 bytes each. Reading past the
// stream's end yields zeros and leaves the stream failed; Read says so.
class CFrameWordReader {
public:
    CFrameWordReader(CBinStream& in, int32_t wordBits) : m_in(in), m_bytes(wordBits / 8) {}

    // False when the stream ran out (now or before).
    bool Read(uint32_t& word)
    {
        word = 0;
        for (int32_t i = 0; i < m_bytes; ++i)
            word = word << 8 | m_in.ReadU8();
        return !m_in.IsFailed();
    }
    uint32_t Tell() const { return m_in.Tell(); }

private:
    CBinStream& m_in;
    int32_t m_bytes;
};

} // namespace Orsk::Codec::UD1
