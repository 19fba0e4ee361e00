#pragma once

#include <cstdint>

namespace Orsk::Codec {

// Where one sample's stroke section lies in a container: its first byte (the section's
// header) and its bytes, header, fields, padding and frames together.
struct SStrokeExtent {
    uint32_t at = 0;
    uint32_t bytes = 0;

    bool operator==(const SStrokeExtent&) const = default;
};

} // namespace Orsk::Codec
