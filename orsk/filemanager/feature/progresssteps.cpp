/*
 * Turns the percent of the current step into the percent of the whole run, using a start and a
 * share worked out once from the step weights.
 */
#include "orsk/filemanager/feature/progresssteps.h"

namespace Orsk::FileManager::Feature {

void CProgressSteps::Reset()
{
    m_count = 0;
    m_current = 0;
    m_weight.fill(0);
    m_start.fill(0);
    m_share.fill(0);
    m_computedCount = 0;
    m_computed = false;
}

bool CProgressSteps::AddStep(uint32_t weight)
{
    if (m_count >= kMaxSteps)
        return false;
    m_weight[m_count++] = weight;
    return true;
}

void CProgressSteps::Compute()
{
    // Weights 1 and 3 give the factor 25, shares 25 and 75, and starts 0 and 25; 50 percent of the
    // second step then maps to 62.5.
    double sum = 0;
    for (uint32_t i = 0; i < m_count; ++i)
        sum += m_weight[i];
    // Weights that are all 0 share nothing out: every step then stays at its start.
    const double factor = sum > 0 ? 100.0 / sum : 0.0;
    for (uint32_t i = 0; i < m_count; ++i) {
        m_start[i] = i == 0 ? 0.0 : m_start[i - 1] + m_share[i - 1];
        m_share[i] = m_weight[i] * factor;
    }
    m_computedCount = m_count;
    m_computed = true;
}

double CProgressSteps::Map(double percent)
{
    if (!m_computed)
        Compute();
    // Tested before the next check, which would report an empty run as 100.
    if (m_computedCount == 0)
        return 0.0;
    if (m_current >= m_computedCount)
        return 100.0;
    return percent / 100.0 * m_share[m_current] + m_start[m_current];
}

} // namespace Orsk::FileManager::Feature
