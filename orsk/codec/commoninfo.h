#pragma once

#include <cstdint>
#include <string>

#include "orsk/codec/encoderinfo.h"

namespace Orsk::Codec {

// The file-level facts of a sample file: flags, version and its three names.
struct SCommonInfo {
    int32_t m_flags = 0;
    int32_t m_value1 = 0;
    SEncoderInfo m_encoderInfo;
    int32_t m_version = 0;
    // In UTF-8.
    std::string m_name1;
    std::string m_name2;
    std::string m_name3;
    uint8_t m_fileFlags = 0;

    // Bit 0 of m_fileFlags is the flag a header peek reports.
    void SetFileFlag(bool on);

    // Replaces bits 1-2 of m_flags with the marker of the container variant the file was
    // read from (6 for variant 1, 4 for variant 2, 2 for variant 3, 0 for anything else).
    void SetFormatMarker(int variant);

    bool operator==(const SCommonInfo&) const = default;
};

} // namespace Orsk::Codec
