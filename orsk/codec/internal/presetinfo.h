#pragma once

#include <array>
#include <cstdint>

#include "orsk/codec/internal/presetv4.h"

namespace Orsk::Codec {

// The playing settings of a sample file in the three layouts the containers use; reading
// one layout derives the others so that any layout can be written from any source.
struct SPresetInfo {
    std::array<int32_t, 9> m_compact{};
    std::array<int32_t, 24> m_full{0, 127, 127, 0, 0, 0, 59, 127, 30, 0, 0, 0, 127};
    SPresetV4 m_v4;

    bool operator==(const SPresetInfo&) const = default;
};

} // namespace Orsk::Codec
