#pragma once

#include <cstdint>
#include <string>

namespace Orsk::Codec {

// The sound category of a sample file. The texts are 8-bit; at most 64 bytes of each are
// stored in a file.
struct SCategoryInfo {
    static constexpr int32_t kDefaultCategory = 14; // "Misc"

    int32_t m_category = kDefaultCategory;
    uint8_t m_subCategory = 0;
    uint8_t m_extra1 = 0;
    uint8_t m_extra2 = 0;
    int32_t m_extra3 = 0;
    std::string m_text1;
    std::string m_text2;

    bool operator==(const SCategoryInfo&) const = default;
};

} // namespace Orsk::Codec
