#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Orsk::Codec {

// The variant-4 form of a preset: the 24 values of the full form followed by the
// extended values. Indexing reaches the first 24 values.
struct SPresetV4 {
    using Triple = std::array<int32_t, 3>;

    std::array<int32_t, 24> m_base{0, 127, 127, 0, 0, 0, 59, 127, 30, 0, 0, 0, 127};
    int32_t m_extA = 0;
    int32_t m_extB = 0;
    int32_t m_extC = 6;
    int32_t m_extD = 0;
    std::array<int32_t, 37> m_tab{};
    std::array<Triple, 3> m_words{};
    Triple m_bytesA{};
    Triple m_bytesB{};
    Triple m_bytesC{};
    bool m_flagA = false;
    int32_t m_extE = 0;
    bool m_flagB = false;
    bool m_flagC = false;
    std::array<Triple, 3> m_tail{};

    int32_t& operator[](size_t i) { return m_base[i]; }
    int32_t operator[](size_t i) const { return m_base[i]; }

    bool operator==(const SPresetV4&) const = default;
};

} // namespace Orsk::Codec
