/*
 * Turns percentage shares into pixel positions and an angle, cutting fractions off rather than
 * rounding.
 */
#include "orsk/filemanager/view/usage/usagegeometry.h"

namespace Orsk::FileManager::View {

SUsageShares::SBar SUsageShares::GetBar(int width) const
{
    int usedWidth = static_cast<int>(width * used / 100);
    const int restStart = static_cast<int>((free + deleted) * width / 100);
    if (usedWidth >= 1)
        usedWidth = usedWidth == 1 ? 2 : usedWidth;
    else
        usedWidth = 0;
    // At width 200 with used 25, free 60 and deleted 15, the used part is 50 wide and the divider
    // is at 50; restStart, here 150, only tells whether there is a free part.
    return {usedWidth, restStart > 0, usedWidth};
}

std::optional<double> SUsageShares::GetFreeAngle(int width, int height) const
{
    if ((free == 0 && deleted == 0 && used == 0) || width <= 4 || height <= 4)
        return std::nullopt;
    const int freeWhole = static_cast<int>(free + deleted);
    const int usedWhole = static_cast<int>(used);
    if (freeWhole + usedWhole <= 0)
        return std::nullopt;
    return 360.0 * freeWhole / (freeWhole + usedWhole);
}

} // namespace Orsk::FileManager::View
