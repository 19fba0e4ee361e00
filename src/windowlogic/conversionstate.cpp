/*
 * Keeps a table of which partitions need a conversion and a queue of those still to be handed out.
 * Report() fills both from each check, SettleRestriction() turns the table into a change for the
 * pages, and TakePending() empties the queue but leaves the table as it is.
 */
#include "src/windowlogic/conversionstate.h"

#include <algorithm>

bool SConversionState::Report(int partition, EContentCheck state)
{
    if (partition < 0 || partition >= kPartitionCount)
        return false;
    m_lastState = state;
    const bool needs = state == CONTENT_CONVERTIBLE;
    m_needsConversion[static_cast<size_t>(partition)] = needs;
    const auto index = static_cast<std::uint32_t>(partition);
    // A partition checked twice before TakePending() is queued once, at its first place.
    if (needs && std::find(m_pending.begin(), m_pending.end(), index) == m_pending.end())
        m_pending.push_back(index);
    return true;
}

bool SConversionState::NeedsConversion(int partition) const
{
    return partition >= 0 && partition < kPartitionCount && m_needsConversion[static_cast<size_t>(partition)];
}

bool SConversionState::NeedsAnyConversion() const
{
    return std::find(m_needsConversion.begin(), m_needsConversion.end(), true) != m_needsConversion.end();
}

SConversionState::ERestriction SConversionState::SettleRestriction()
{
    const bool needed = NeedsAnyConversion();
    // RESTRICTION_APPLY is answered at every settling while a need remains, RESTRICTION_LIFT only
    // at the first one after the last need is gone.
    ERestriction change = RESTRICTION_UNCHANGED;
    if (needed)
        change = RESTRICTION_APPLY;
    else if (m_restricted)
        change = RESTRICTION_LIFT;
    m_restricted = needed;
    return change;
}

std::vector<std::uint32_t> SConversionState::TakePending()
{
    std::vector<std::uint32_t> taken;
    taken.swap(m_pending);
    return taken;
}

void SConversionState::Reset()
{
    m_pending.clear();
    m_needsConversion.fill(false);
    m_restricted = false;
}
