#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace programConverter {

// Where one parameter of one buffer lies in a program's data block. Bits are numbered
// from the block's start, most significant bit of each byte first; a field's first bit is
// its most significant. A value is stored as value + bias and read back as the field's
// contents - bias, in 32-bit wrap-around arithmetic.
struct SParamDescriptor {
    int32_t bitOffset = -1; // -1: the parameter is absent from this buffer
    int32_t bitCount = 0;   // 1 to 32 for a value; only a reserved field is wider
    int32_t isSigned = 0;   // two's complement, read sign-extended unless the definition says otherwise
    int32_t bias = 0;
    int32_t minValue = 0;
    int32_t maxValue = 0;
    int32_t defaultValue = 0;

    bool IsPresent() const { return bitOffset >= 0 && bitCount > 0; }
    bool operator==(const SParamDescriptor&) const = default;
};

// A buffer's descriptors, indexed by parameter.
using CBufferLayout = std::vector<SParamDescriptor>;

// Buffer and parameter indices run from 0 to this; above it nothing is stored.
inline constexpr int kMaxIndex = 10000;

// Stand for indices above kMaxIndex and for reads beyond a table; always absent and empty.
extern const SParamDescriptor kAbsentDescriptor;
extern const CBufferLayout kEmptyBufferLayout;

// The table's entry for a parameter, open to writing; the table grows to param + 1
// entries (new ones absent) when shorter. For an index outside 0 to kMaxIndex it hands out
// an absent scratch entry that nothing ever reads back, so a write there is lost.
SParamDescriptor& GetDescriptor(CBufferLayout& table, int param);

} // namespace programConverter
