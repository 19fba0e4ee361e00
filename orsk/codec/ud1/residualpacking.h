#pragma once

#include <cstdint>

#include "orsk/codec/ud1/widesteps.h"

namespace Orsk::Codec::UD1 {

// Puts the word's low wordBytes bytes (3 or 4) at at, big-endian; where the next word goes.
uint8_t* PutWordAt(uint8_t* at, uint32_t word, int32_t wordBytes);

// Packs count residuals of width bits each (1 to 32), most significant bit first, into
// big-endian words of wordBytes bytes (3 or 4) at at, the last word's low bits 0; where the
// next word goes. wide: in AVX2's registers, which only a processor that has them may ask for
// (WideStepsRun); the words are the same.
uint8_t* PackResiduals(uint8_t* at, const int32_t* residuals, int32_t count, int32_t width, int32_t wordBytes,
                       bool wide = WideStepsRun());

} // namespace Orsk::Codec::UD1
