#pragma once

#include <array>
#include <cstdint>

namespace Orsk::USB {

// A 128-bit device-interface identifier, in the usual 8-4-4-4-12 field layout.
struct SGuid {
    std::uint32_t m_data1 = 0;
    std::uint16_t m_data2 = 0;
    std::uint16_t m_data3 = 0;
    std::array<std::uint8_t, 8> m_data4{};

    friend constexpr bool operator==(const SGuid&, const SGuid&) = default;
};

} // namespace Orsk::USB
