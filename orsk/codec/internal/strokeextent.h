#pragma once

#include <cstdint>
#include <unordered_map>

namespace Orsk::Codec {

// Where one sample's stroke section lies in a container: its first byte (the section's
// header) and its bytes, header, fields, padding and frames together.
struct SStrokeExtent {
    uint32_t at = 0;
    uint32_t bytes = 0;

    bool operator==(const SStrokeExtent&) const = default;
};

// The stroke sections of a container by sample id. Hashed: in a file of thousands of
// strokes, each is looked up once as it is decoded, and a tree's walk down to it missed the
// cache at most of its steps.
using TStrokeExtents = std::unordered_map<uint32_t, SStrokeExtent>;

} // namespace Orsk::Codec
