#pragma once

#include <cstdint>

namespace Orsk::Codec {

// A contiguous key range of the key map and the number of entries that play in it.
struct SMapZone {
    SMapZone() = default;
    explicit SMapZone(int32_t rootKey) : m_rootKey(rootKey) {}

    int32_t m_rootKey = 0;
    int32_t m_topKey = 0;
    int32_t m_bottomKey = 0;
    int32_t m_mode = 0;
    int32_t m_zoneSetting = 0;
    int32_t m_flag = 0;
    int32_t m_entryCount = 0;

    bool operator==(const SMapZone&) const = default;
};

} // namespace Orsk::Codec
