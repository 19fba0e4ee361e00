#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <type_traits>

#include "orsk/codec/ud1/widesteps.h"

namespace Orsk::Codec::UD1 {

// The least and the most of a run of values, 0 included: whether they fit 16 bits and
// whether they hold a new peak follow from them, two comparisons per value without a branch
// instead of a magnitude and a branch for each.
struct SBounds {
    int32_t least = 0;
    int32_t most = 0;

    bool FitNarrow() const { return least >= INT16_MIN && most <= INT16_MAX; }
};

inline SBounds Bounds(const int32_t* values, int32_t count)
{
    SBounds bounds;
    for (int32_t i = 0; i < count; ++i) {
        bounds.least = std::min(bounds.least, values[i]);
        bounds.most = std::max(bounds.most, values[i]);
    }
    return bounds;
}

// Stores count values in 16 bits and gives their bounds; what was stored is meaningless
// when the bounds do not fit 16 bits.
inline SBounds StoreNarrow(const int32_t* values, int32_t count, int16_t* to)
{
    SBounds bounds;
    for (int32_t i = StoreNarrowBlocks(values, count, to, bounds.least, bounds.most); i < count; ++i) {
        bounds.least = std::min(bounds.least, values[i]);
        bounds.most = std::max(bounds.most, values[i]);
        to[i] = int16_t(values[i]);
    }
    return bounds;
}

inline int64_t Magnitude(const SBounds& bounds)
{
    return std::max(std::llabs(int64_t(bounds.least)), std::llabs(int64_t(bounds.most)));
}

// The first of count values of that magnitude. A stroke looks for it once, over a frame or
// over the values it decoded while walking its headers: the values are compared a block at a
// time, side by side, until a block holds it.
template <typename T>
inline int32_t FirstOfMagnitude(const T* values, int32_t count, int64_t magnitude)
{
    // Wide enough for the magnitude of every T.
    using TWide = std::conditional_t<sizeof(T) < sizeof(int32_t), int32_t, int64_t>;
    constexpr int32_t kBlock = 32;
    const auto least = TWide(-magnitude);
    const auto most = TWide(magnitude);
    int32_t i = 0;
    // Values in 16 bits are compared sixteen at a time in the wide registers where the
    // processor has them; a magnitude of 32768 is only ever -32768, which both compare with.
    if constexpr (std::is_same_v<T, int16_t>) {
        if (magnitude <= -int64_t(INT16_MIN))
            i = FindNarrowBlocks(values, count, int16_t(least), int16_t(uint16_t(most)));
    }
    for (; i + kBlock <= count; i += kBlock) {
        int32_t found = 0;
        for (int32_t k = 0; k < kBlock; ++k) {
            const auto value = TWide(values[i + k]);
            found += int32_t(value == least) + int32_t(value == most);
        }
        if (found != 0)
            break;
    }
    for (; i < count; ++i) {
        if (std::llabs(int64_t(values[i])) == magnitude)
            return int32_t(values[i]);
    }
    return 0;
}

// The peak after count values with those bounds: the first of them of largest magnitude
// where it passes the peak so far, which is looked for only then.
inline int32_t Peak(int32_t peak, const int32_t* values, int32_t count, const SBounds& bounds)
{
    const int64_t largest = Magnitude(bounds);
    return largest <= std::llabs(int64_t(peak)) ? peak : FirstOfMagnitude(values, count, largest);
}

} // namespace Orsk::Codec::UD1
