#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Orsk::Codec {
struct SCodecFormat;
}

namespace Orsk::Codec::UD1 {

// A section's characters as a big-endian number, first character most significant:
// "hdr" is 0x686472, "USMP" 0x55534D50.
constexpr uint32_t MakeTag(std::string_view text)
{
    uint32_t tag = 0;
    for (char c : text)
        tag = tag << 8 | uint8_t(c);
    return tag;
}

// A section kind and version that the container's readers and writers know. An expected
// length of -1 means any length.
struct SSectionDescriptor {
    uint32_t tag;
    uint32_t version;
    int32_t expectedLength;

    bool operator==(const SSectionDescriptor&) const = default;
};

inline constexpr size_t kSectionDescriptorCount = 48;
// Every descriptor, in one table: some are used by no section, and some occur twice.
extern const std::array<SSectionDescriptor, kSectionDescriptorCount> kSectionDescriptors;

enum ESectionKind {
    SECTION_CONTAINER_HEADER,
    SECTION_COMMON,
    SECTION_CATEGORY,
    SECTION_MAP,
    SECTION_PRESET,
    SECTION_PROGRAM,
    SECTION_STROKE,
    SECTION_META,
};

// The descriptor a section of the kind is written with in the format, taken from the
// table; none for a variant outside 1 to 4 and for the program section of the newer
// container. The map of variant 1 is written as version 9 (and read as 8 or 9), the map of
// variant 3 as 12 or 14 and its stroke sections as 10 or 11, by the format's map flag.
std::optional<SSectionDescriptor> SelectDescriptor(ESectionKind kind, const SCodecFormat& format);

} // namespace Orsk::Codec::UD1
