#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Orsk::Codec {

// The program record of an older sample file: a 33-byte name, six values and an opaque
// data block that is carried through unchanged.
struct SProgramInfo {
    // A reader refuses a longer data block rather than allocating what a file claims.
    static constexpr uint32_t kMaxDataLength = 1024 * 1024;
    static constexpr size_t kNameLength = 33;

    SProgramInfo();

    std::array<char, kNameLength> m_name{};
    int32_t m_value1 = 0;
    int32_t m_value2 = 0;
    int32_t m_value3 = -1;
    int32_t m_value4 = -1;
    int32_t m_value5 = 0;
    int32_t m_value6 = 0;
    std::vector<uint8_t> m_data;

    void SetData(const uint8_t* bytes, size_t length);

    bool operator==(const SProgramInfo&) const = default;
};

} // namespace Orsk::Codec
