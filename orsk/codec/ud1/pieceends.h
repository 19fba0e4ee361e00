#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "orsk/codec/ud1/predictor.h"

namespace Orsk::Codec::UD1 {

// The last values of one channel, the most recent first: all a predictor of order 7 or
// less needs; a stroke has one or two channels.
using TChannelHistory = std::array<int32_t, 7>;
using TChannelHistories = std::array<TChannelHistory, 2>;

// What the closed-form carry over frames needs of them: the order it steps with, and how
// many values of each channel it steps over.
struct SFrameShape {
    std::array<int32_t, 2> mine{};
    uint8_t order = 0;
};

// What a piece of a long stroke decoded from zero histories leaves, without its values: the
// histories behind it, and its frames' shapes to carry true histories over it.
struct SPieceEnds {
    // The next frame's shape. A frame that holds each channel's whole history and whose
    // order is at or above that of the shape before it, itself of such frames, goes on that
    // shape's polynomial as it is: it only lengthens the shape. The carry, which runs on one
    // thread at a time and holds up the pieces behind, then steps a few times a piece, not
    // once for each of its thousands of frames.
    void AddFrame(int32_t count, int32_t order, int32_t channels);

    TChannelHistories histories{};
    std::vector<SFrameShape> shapes;

private:
    // The order a frame must reach to lengthen the last shape; above every order when no
    // frame can.
    int32_t m_runOrder = kMaxPredictorOrder + 1;
};

} // namespace Orsk::Codec::UD1
