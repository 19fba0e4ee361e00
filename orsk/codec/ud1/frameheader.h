#pragma once

#include <cstdint>

namespace Orsk::Codec {
struct SCodecParams;
}

namespace Orsk::Codec::UD1 {

// The header word in front of every frame's residuals (24 bits used; a 32-bit header has
// a zero top byte).
struct SFrameHeader {
    static constexpr int32_t kMaxWidth = 16;
    static constexpr int32_t kMaxCount = 0x3FFF;

    bool restart = false;  // the frame does not continue the previous frame's coding
    int32_t width = 1;     // bits per residual, 1 to 16
    bool loopMark = false; // first frame of the loop segment
    int32_t order = 0;     // predictor order, 0 to 15 in the field
    int32_t count = 0;     // values of all channels together

    // A header with restart, width 1 and order 0 ends a stroke whatever its other fields.
    bool IsTerminator() const { return restart && width == 1 && order == 0; }
    // The terminator the encoder writes.
    static SFrameHeader Terminator(const SCodecParams& params, int32_t channels);

    // Fields outside their ranges are a caller's fault; only their low bits are packed.
    uint32_t Pack() const;
    // Here, where the decoder sees it: it unpacks every frame's header twice, and a call for
    // each cost a short sample's frames as much as a tenth of their other bookkeeping.
    static SFrameHeader Unpack(uint32_t word)
    {
        SFrameHeader header;
        header.restart = (word >> 23) & 1;
        header.width = int32_t((word >> 19) & 0xF) + 1;
        header.loopMark = (word >> 18) & 1;
        header.order = int32_t((word >> 14) & 0xF);
        header.count = int32_t(word & kMaxCount);
        return header;
    }

    bool operator==(const SFrameHeader&) const = default;
};

} // namespace Orsk::Codec::UD1
