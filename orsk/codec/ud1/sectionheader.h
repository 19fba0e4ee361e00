#pragma once

#include <cstdint>

namespace Orsk::Codec::UD1 {

// The header in front of every section's body. The length counts the body with its
// padding: the next header begins that many bytes after this header ends.
struct SSectionHeader {
    uint32_t tag = 0;
    uint32_t version = 0;
    uint32_t length = 0xFFFFFFFFu; // none read yet
};

} // namespace Orsk::Codec::UD1
