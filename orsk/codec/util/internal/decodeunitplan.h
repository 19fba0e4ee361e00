#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "orsk/codec/strokeextent.h"

namespace Orsk::Codec::Util {

// Strokes that lie side by side in a file, decoded by one job, and the bytes they take.
struct SDecodeUnit {
    // Indices into the places planned from, in the file's order.
    std::vector<size_t> strokes;
    SStrokeExtent extent;
};

// Shares a file's strokes out as units of work for threads workers, in the order the
// workers are to take them. places: each stroke's extent in a payload of length bytes, in
// the file's order; a stroke of no bytes (one the decoder could not place) goes alone.
std::vector<SDecodeUnit> PlanDecodeUnits(const std::vector<SStrokeExtent>& places, uint32_t length, int threads);

} // namespace Orsk::Codec::Util
