/*
 * Turns a done and a total count into a capped percentage.
 */
#include "orsk/util/util.h"

#include <algorithm>

namespace Orsk::Util {

double Percent(std::uint64_t done, std::uint64_t total, bool finished)
{
    if (total == 0)
        return finished ? 100.0 : 0.0;
    // Converted before multiplying, so large counts cannot overflow; 5 of 4 gives 125, capped to
    // 100.
    return std::min(100.0, static_cast<double>(done) * 100.0 / static_cast<double>(total));
}

} // namespace Orsk::Util
