#pragma once

#include <cstdint>

namespace Orsk::Codec {

// The application that made a sample file. While m_appKind is not 0 the encoder leaves the
// stroke gains as they are instead of scaling them to the loudest stroke.
struct SEncoderInfo {
    int32_t m_appKind = 0;
    int32_t m_appVersion = 0;

    void Clear() { *this = {}; }

    bool operator==(const SEncoderInfo&) const = default;
};

} // namespace Orsk::Codec
