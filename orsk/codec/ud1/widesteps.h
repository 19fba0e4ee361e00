#pragma once

#include <cstdint>

namespace Orsk::Codec::UD1 {

// The frame decoder's steps that go eight or sixteen values at a time in the wide
// registers of a processor with AVX2. Each takes the front of its work, as much as it can,
// and answers how much it took; the caller does the rest one value at a time, as it does
// all of it on a processor without AVX2, where each step takes nothing.
//
// Residuals are width bits each (1 to 16), most significant bit first, packed from the
// first byte of words; eight of them take width bytes, so the rest starts on a byte. The
// steps that read words read no byte at or past limit.

// The bytes a step reads from where its last block of eight starts: words with this many
// bytes of room behind the last whole block let the steps take every whole block.
constexpr int32_t kWideReach = 8 + 16;

// Whether this processor runs the steps.
bool WideStepsRun();

// Unpacks at most most residuals, sign-extended, into residuals; answers how many, a
// multiple of eight.
int32_t UnpackBlocks(const uint8_t* words, const uint8_t* limit, int32_t width, int32_t most, int32_t* residuals);

// Runs a frame's prediction over its first residuals without storing a value: the running
// sums a predictor of order 1 to 7 keeps per channel (sums[c * order + k], k = order - 1 the
// sum of the residuals, each lower k the sum of the one above, k = 0 the value) are advanced
// over at most most residuals of one or two interleaved channels; answers how many, a
// multiple of eight.
//
// Finding what a piece leaves behind needs only these sums at the end of each frame; with
// no value to store, no residual waits for the sums of the one before it.
int32_t AdvanceSums(int32_t order, int32_t channels, const uint8_t* words, const uint8_t* limit, int32_t width,
                    int32_t most, uint32_t* sums);

// Stores values in 16 bits and widens least and most to the values' bounds; answers how
// many, a multiple of sixteen. What is stored is meaningless where the bounds do not fit 16
// bits.
int32_t StoreNarrowBlocks(const int32_t* values, int32_t count, int16_t* to, int32_t& least, int32_t& most);

// Skips the blocks of sixteen values in front of the first that holds least or most; answers
// where the block that holds one starts, or how many values it skipped, a multiple of
// sixteen.
int32_t FindNarrowBlocks(const int16_t* values, int32_t count, int16_t least, int16_t most);

} // namespace Orsk::Codec::UD1
