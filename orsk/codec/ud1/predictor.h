#pragma once

#include <array>
#include <cstdint>

namespace Orsk::Codec::UD1 {

// Prediction of order n is the n-th difference: the coefficients c1..c7 weigh the
// previous values of the same channel, c_k = (-1)^(k+1) x C(n, k). Orders above 7 do not
// exist; a frame that names one is corrupt.
inline constexpr int32_t kMaxPredictorOrder = 7;
// The orders the encoder tries.
inline constexpr int32_t kEncoderOrders = 5;
// The differences of orders up to 4 need this many values of each channel before a block
// or a frame to be what they are when the stroke is read from its start.
inline constexpr int32_t kPrimingValues = kEncoderOrders - 1;

using TPredictorRow = std::array<int32_t, 7>;

inline constexpr std::array<TPredictorRow, kMaxPredictorOrder + 1> kPredictor = {{
    {0, 0, 0, 0, 0, 0, 0},
    {1, 0, 0, 0, 0, 0, 0},
    {2, -1, 0, 0, 0, 0, 0},
    {3, -3, 1, 0, 0, 0, 0},
    {4, -6, 4, -1, 0, 0, 0},
    {5, -10, 10, -5, 1, 0, 0},
    {6, -15, 20, -15, 6, -1, 0},
    {7, -21, 35, -35, 21, -7, 1},
}};

// Bits of the shortest two's-complement form: 0 and -1 need 1, 1 and -2 need 2.
inline int32_t SignedBits(int32_t value)
{
    const uint32_t magnitude = uint32_t(value ^ (value >> 31));
    return magnitude == 0 ? 1 : 33 - __builtin_clz(magnitude);
}

} // namespace Orsk::Codec::UD1
