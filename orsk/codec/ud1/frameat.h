#pragma once

#include <cstdint>

namespace Orsk::Codec::UD1 {

// A frame found by a walk over a stroke's headers: where its header lies and the values in
// front of it.
struct SFrameAt {
    uint32_t at = 0;
    uint32_t first = 0;
};

} // namespace Orsk::Codec::UD1
