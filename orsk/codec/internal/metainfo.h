#pragma once

#include <cstdint>

namespace Orsk::Codec {

// The meta section that closes a newer container and reserves room behind it.
struct SMetaInfo {
    uint16_t m_variant = 0;
    uint32_t m_offset = 0;
    uint32_t m_reserveBytes = 0;

    bool operator==(const SMetaInfo&) const = default;
};

} // namespace Orsk::Codec
