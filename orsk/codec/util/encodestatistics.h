#pragma once

#include <array>

namespace Orsk::Codec::Util {

// The figures of an encode: bytes in and out, and how the frames were coded. All zero
// until an encode has started.
struct SEncodeStatistics {
    int inputBytes = 0;
    int outputBytes = 0;
    double percent = 0.0; // output as a percentage of input
    double minRatio = 0.0; // values per word of the least and the best coded frame
    double maxRatio = 0.0;
    int orderCount = 0; // 8 once filled: shares of the frames per predictor order 0 to 7
    std::array<double, 16> orderShare{};
    int widthCount = 0; // 15 once filled: shares of the frames per residual width 1 to 15
    std::array<double, 16> widthShare{};
};

} // namespace Orsk::Codec::Util
