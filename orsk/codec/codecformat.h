#pragma once

#include <cstdint>

namespace Orsk::Codec {

struct SCodecParams;

// The format of a sample container: its variant (1 and 2 the older container, 3 and 4 the
// newer one, 0 not recognised), for variant 3 whether its map section is of a later
// version than 12, the parameter generation of the newer container and its revision.
struct SCodecFormat {
    SCodecFormat() = default;
    SCodecFormat(int32_t variant, int32_t mapFlag, int32_t generation, int32_t revision)
        : variant(variant), mapFlag(mapFlag), generation(generation), revision(revision)
    {
    }

    bool IsOlderContainer() const { return variant == 1 || variant == 2; }
    bool IsNewerContainer() const { return variant == 3 || variant == 4; }

    // The frame-coding parameters of the format: set C for the older container and for
    // generation 1, set A (variant 3) or B (variant 4) for generation 2, set D otherwise.
    const SCodecParams& GetParams() const;

    bool operator==(const SCodecFormat&) const = default;

    int32_t variant = 0;
    int32_t mapFlag = 0;
    int32_t generation = 0;
    int32_t revision = 0;
};

} // namespace Orsk::Codec
