#pragma once

#include <optional>

namespace Orsk::FileManager::View {

// Where the usage displays draw a partition's used and free shares (percentages), without a
// window. The deleted share counts as free: it is space the next clean gives back.
struct SUsageShares {
    double free = 0;
    double deleted = 0;
    double used = 0;

    // The bar of the given width: the used part from the left edge, then the free part up to
    // the right edge behind a dividing line.
    struct SBar {
        int usedWidth;  // 0 for none; a sliver of 1 pixel is drawn 2 wide
        bool freePart;
        int dividerX;   // where the free part starts
    };
    SBar GetBar(int width) const;

    // The circle's free sector, in degrees from 12 o'clock counter-clockwise; none when
    // nothing is to be drawn but the outline (all shares 0, a circle too small, or shares
    // too small to give a proportion).
    std::optional<double> GetFreeAngle(int width, int height) const;
};

} // namespace Orsk::FileManager::View
