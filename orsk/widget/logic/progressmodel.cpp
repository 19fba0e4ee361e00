#include "orsk/widget/logic/progressmodel.h"

#include <algorithm>

namespace Orsk::Widget {

bool CProgressModel::SetValue(double fraction)
{
    // Anything not above 0, NaN included, is an empty bar.
    m_value = fraction > 0 ? std::min(fraction, 1.0) : 0.0;
    m_cancelled = false;
    return m_value == 1.0;
}

void CProgressModel::OnDelayElapsed()
{
    if (m_value == 1.0 || m_cancelled)
        m_value = 0;
    m_cancelled = false;
}

int CProgressModel::GetShownPercent() const
{
    if (m_value <= 0)
        return -1;
    // The fraction came from a percentage: a little above the whole number it meant must not
    // round down below it.
    return static_cast<int>(m_value * 100 + 1e-9);
}

CProgressModel::SGeometry CProgressModel::GetGeometry(int width, int height, int barHeight) const
{
    SGeometry geometry{0, height, static_cast<int>(width * m_value)};
    if (height >= barHeight) {
        geometry.y = (height - barHeight) / 2;
        geometry.height = barHeight;
    }
    return geometry;
}

} // namespace Orsk::Widget
