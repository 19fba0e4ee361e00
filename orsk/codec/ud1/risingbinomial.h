#pragma once

#include <cstdint>

namespace Orsk::Codec::UD1 {

// The inverse of an odd number modulo 2^32 (Newton's iteration, each step doubling the
// bits that are right).
constexpr uint32_t OddInverse(uint32_t odd)
{
    uint32_t x = odd;
    for (int i = 0; i < 5; ++i)
        x *= 2 - odd * x;
    return x;
}

// C(t + k, k) modulo 2^32, for k up to 6, without a division: the product
// (t + 1) ... (t + k) is k! times the binomial, and k! is 2^a times an odd number, so the
// binomial is the product shifted right by a (exact modulo 2^64, so right in its low 32
// bits) times the odd number's inverse.
inline uint32_t RisingBinomial(uint32_t t, int32_t k)
{
    static constexpr int32_t kTwos[7] = {0, 0, 1, 1, 3, 3, 4};
    static constexpr uint32_t kOddInverse[7] = {1, 1, 1, OddInverse(3), OddInverse(3), OddInverse(15), OddInverse(45)};
    uint64_t product = 1;
    for (int32_t i = 1; i <= k; ++i)
        product *= uint64_t(t) + uint64_t(i);
    return uint32_t(product >> kTwos[k]) * kOddInverse[k];
}

} // namespace Orsk::Codec::UD1
