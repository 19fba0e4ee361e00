#pragma once

#include <cstdint>

namespace Orsk::Codec::UD1 {

// Whether this processor can run AdvanceSums; where it cannot, AdvanceSums takes nothing.
bool ResidualSumsRun();

// Runs a frame's prediction over its first residuals without storing a value: the running
// sums a predictor of order 1 to 7 keeps per channel (sums[c * order + k], k = order - 1 the
// sum of the residuals, each lower k the sum of the one above, k = 0 the value) are advanced
// over residuals taken eight at a time from the frame's words, width bits each (1 to 16),
// most significant bit first, of one or two interleaved channels. Takes at most most
// residuals and reads no byte at or past limit; answers how many it took, a multiple of
// eight, so that the rest starts on a byte of the words.
//
// Finding what a piece leaves behind needs only these sums at the end of each frame; with
// no value to store, eight residuals go through each order's sums in a few instructions,
// where one residual at a time waits for the sum before it at every order.
int32_t AdvanceSums(int32_t order, int32_t channels, const uint8_t* words, const uint8_t* limit, int32_t width,
                    int32_t most, uint32_t* sums);

} // namespace Orsk::Codec::UD1
