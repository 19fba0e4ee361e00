/*
 * Decides which tag, version and expected length a section has in a given format. SelectDescriptor
 * looks up the kind's row in kVersions, takes the variant's column, adjusts it for the container
 * header and the map flag, and then searches kSectionDescriptors for that tag and version. The two
 * tables must agree: the search result is used without a test for the end, so a version entered in
 * kVersions, or set by the map flag, needs a matching descriptor.
 */
#include "orsk/codec/ud1/sectiondescriptor.h"

#include <algorithm>

#include "orsk/codec/codecformat.h"

namespace Orsk::Codec::UD1 {

namespace {

// A three-letter tag fills exactly the 24 bits that the older container's header has for it: "UDS"
// is 0x554453.
constexpr uint32_t kUDS = MakeTag("UDS");
constexpr uint32_t kUSMP = MakeTag("USMP");
constexpr uint32_t kHdr = MakeTag("hdr");
constexpr uint32_t kMap = MakeTag("map");
constexpr uint32_t kStk = MakeTag("stk");
constexpr uint32_t kPar = MakeTag("par");
constexpr uint32_t kSty = MakeTag("sty");
constexpr uint32_t kCat = MakeTag("cat");
constexpr uint32_t kMeta = MakeTag("meta");
// Matches the -1 that the framing tests for. Written as a header length it becomes 0xFFFFFFFF
// until the section is closed.
constexpr int32_t kAny = -1;

// The version each variant (1 to 4) uses, by section kind; 0 where the variant has none.
struct SVersions {
    ESectionKind kind;
    uint32_t tag;
    std::array<uint32_t, 4> byVariant;
};

// The container header's tag is 0 because it depends on the container, not on the kind alone;
// SelectDescriptor fills it in.
constexpr SVersions kVersions[] = {
    {SECTION_CONTAINER_HEADER, 0, {8, 11, 30, 40}},
    {SECTION_COMMON, kHdr, {8, 9, 10, 11}},
    {SECTION_CATEGORY, kCat, {4, 5, 7, 7}},
    {SECTION_MAP, kMap, {9, 10, 12, 21}},
    {SECTION_PRESET, kSty, {5, 5, 7, 17}},
    {SECTION_PROGRAM, kPar, {9, 9, 0, 0}},
    {SECTION_STROKE, kStk, {8, 9, 10, 11}},
    {SECTION_META, kMeta, {1, 1, 1, 1}},
};

} // namespace

// Order matters where tag and version repeat, since the first match is taken: for USMP 30 that is
// the entry with length 4, not the one with length 0.
const std::array<SSectionDescriptor, kSectionDescriptorCount> kSectionDescriptors = {{
    {kUDS, 8, 0},    {kUDS, 11, 0},   {kUSMP, 30, 4},  {kUSMP, 30, 0},  {kUSMP, 40, 4},
    {kHdr, 8, kAny}, {kHdr, 9, kAny}, {kHdr, 10, kAny}, {kHdr, 11, kAny},
    {kMap, 9, kAny}, {kMap, 10, kAny}, {kMap, 11, kAny}, {kMap, 12, kAny}, {kMap, 13, kAny},
    {kMap, 14, kAny}, {kMap, 15, kAny}, {kMap, 16, kAny}, {kMap, 17, kAny}, {kMap, 18, kAny},
    {kMap, 19, kAny}, {kMap, 20, kAny}, {kMap, 21, kAny},
    {kStk, 8, kAny}, {kStk, 9, kAny}, {kStk, 10, kAny}, {kStk, 11, kAny},
    {kPar, 9, kAny},
    {kSty, 5, kAny}, {kSty, 5, kAny}, {kSty, 6, kAny}, {kSty, 7, kAny}, {kSty, 7, kAny},
    {kSty, 8, kAny}, {kSty, 9, kAny}, {kSty, 10, kAny}, {kSty, 11, kAny}, {kSty, 12, kAny},
    {kSty, 13, kAny}, {kSty, 14, kAny}, {kSty, 15, kAny}, {kSty, 16, kAny}, {kSty, 17, kAny},
    {kCat, 4, kAny}, {kCat, 5, kAny}, {kCat, 6, kAny}, {kCat, 6, kAny}, {kCat, 7, kAny},
    {kMeta, 1, kAny},
}};

std::optional<SSectionDescriptor> SelectDescriptor(ESectionKind kind, const SCodecFormat& format)
{
    // Also keeps variant - 1 inside the four columns of byVariant.
    if (format.variant < 1 || format.variant > 4)
        return std::nullopt;
    const auto row = std::find_if(std::begin(kVersions), std::end(kVersions),
                                  [kind](const SVersions& versions) { return versions.kind == kind; });
    uint32_t tag = row->tag;
    uint32_t version = row->byVariant[size_t(format.variant - 1)];
    // This is how the program section drops out for variants 3 and 4.
    if (version == 0)
        return std::nullopt;
    if (kind == SECTION_CONTAINER_HEADER)
        tag = format.IsOlderContainer() ? kUDS : kUSMP;
    // With the flag set, a variant 3 map goes from 12 to 14 and a stroke section from 10 to 11,
    // the version variant 4 uses; the other kinds keep their column's version.
    if (format.variant == 3 && format.mapFlag != 0) {
        if (kind == SECTION_MAP)
            version = 14;
        else if (kind == SECTION_STROKE)
            version = 11;
    }
    // The first descriptor of the tag and version: for the newer container's header that
    // is the one expecting its 4-byte body.
    const auto found = std::find_if(kSectionDescriptors.begin(), kSectionDescriptors.end(),
                                    [tag, version](const SSectionDescriptor& descriptor) {
                                        return descriptor.tag == tag && descriptor.version == version;
                                    });
    return *found;
}

} // namespace Orsk::Codec::UD1
