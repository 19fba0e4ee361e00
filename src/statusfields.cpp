/*
 * Shares the bar's width 6:4:3:3:5 among the fields, or fixes the first at firstNeeded pixels if
 * its share is smaller.
 */
#include "src/statusfields.h"

#include <numeric>

std::array<int, kStatusFieldCount> StatusFieldWidths(int barWidth, int firstNeeded)
{
    std::array<int, kStatusFieldCount> widths = {-6, -4, -3, -3, -5};
    const int shares = -std::accumulate(widths.begin(), widths.end(), 0);
    // Compared without division: for a 1000 pixel bar and 300 needed, 6000 < 6300 fixes the field.
    if (barWidth * -widths[0] < firstNeeded * shares)
        widths[0] = firstNeeded;
    return widths;
}
