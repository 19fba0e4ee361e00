#include "src/windowlogic/statusfields.h"

#include <cstddef>

std::array<int, kStatusFieldCount> StatusFieldWidths(int barWidth, const std::array<int, kStatusFieldCount>& needed)
{
    std::array<int, kStatusFieldCount> widths = {-6, -4, -3, -3, -5};
    // A field that takes its pixels leaves less to share, which may clip another: repeat
    // until every sharing field's share holds its text.
    for (bool changed = true; changed;) {
        changed = false;
        long long free = barWidth;
        long long shares = 0;
        for (int width : widths) {
            if (width > 0)
                free -= width;
            else
                shares -= width;
        }
        for (int field = 0; field < kStatusFieldCount && !changed; ++field) {
            int& width = widths[static_cast<std::size_t>(field)];
            const int need = needed[static_cast<std::size_t>(field)];
            if (width < 0 && need > 0 && free * -width < need * shares) {
                width = need;
                changed = true;
            }
        }
    }
    return widths;
}
