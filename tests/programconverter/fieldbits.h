#pragma once

#include <cstdint>
#include <vector>

#include "programconverter/image/paramdescriptor.h"

namespace Sorvel::Test {

// The program image's bit numbering, restated for the tests: bit n is bit 7 - n % 8 of
// byte n / 8.
inline int BitAt(const std::vector<uint8_t>& data, int64_t n) { return data[size_t(n / 8)] >> (7 - n % 8) & 1; }

// A field's bits as stored, at most its last 64.
inline uint64_t StoredBits(const std::vector<uint8_t>& data, const programConverter::SParamDescriptor& d)
{
    uint64_t bits = 0;
    for (int64_t i = 0; i < d.bitCount; ++i)
        bits = bits << 1 | uint64_t(BitAt(data, d.bitOffset + i));
    return bits;
}

// Whether the two blocks differ only inside the field.
inline bool DifferOnlyIn(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                         const programConverter::SParamDescriptor& d)
{
    if (a.size() != b.size())
        return false;
    for (size_t byte = 0; byte < a.size(); ++byte) {
        if (a[byte] == b[byte])
            continue;
        for (int64_t n = int64_t(byte) * 8; n < int64_t(byte) * 8 + 8; ++n)
            if (BitAt(a, n) != BitAt(b, n) && (n < d.bitOffset || n >= int64_t(d.bitOffset) + d.bitCount))
                return false;
    }
    return true;
}

} // namespace Sorvel::Test
