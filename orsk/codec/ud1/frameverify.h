#pragma once

#include <cstdint>

#include <string>

#include "orsk/codec/encodeoptions.h"
#include "orsk/codec/internal/strokelayout.h"

namespace Orsk::Codec {
class CProgress;
class CSmpStream;
struct SCodecParams;
}

namespace Orsk::Codec::UD1 {

// The outcome of coding a stroke and decoding what was written.
struct SVerifyResult {
    bool equal = false;
    // The first value that differs: its frame, channel, value index, the value the
    // encoder read (at the coded resolution) and the value decoded. A decoded stroke
    // shorter than the one coded reports its first missing value as got 0, a longer one
    // its first extra value as expected 0.
    int32_t frame = -1;
    int32_t channel = -1;
    int64_t index = -1;
    int32_t expected = 0;
    int32_t got = 0;
    // Every word position of the layout is a frame boundary of the coded data.
    bool layoutMatches = false;
    SStrokeLayout layout;
    int32_t bytes = 0;
    std::string decodeError; // empty when the frames decoded

    std::string Describe() const;
};

// Encodes a stroke, decodes the frames written and compares the values with the ones the
// encoder read: decode(encode(x)) must be x after the resolution drop. Encoder failures
// are thrown as CSmpEncode::EException, as by CStrokeEncoder.
SVerifyResult VerifyStroke(const SCodecParams& params, const SEncodeOptions& options, const CSmpStream& source,
                           bool looped, CProgress& progress);

} // namespace Orsk::Codec::UD1
