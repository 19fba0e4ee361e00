#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "orsk/codec/binstream.h"

namespace Sorvel::Test {

// Bytes that differ from their neighbours and repeat only every 256, so that a byte at
// the wrong place shows.
inline std::vector<uint8_t> BytePattern(size_t n)
{
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = uint8_t(i * 31 + 5);
    return bytes;
}

// One byte at a time, through the stream's window.
inline void WriteAll(Orsk::Codec::CBinStream& stream, const std::vector<uint8_t>& bytes)
{
    for (uint8_t b : bytes)
        stream.WriteU8(b);
}

} // namespace Sorvel::Test
