#pragma once

#include <bitset>
#include <utility>
#include <vector>

#include "sim/instrumentcontent.h"

namespace Sim {

// The change notices the computer asked for, per partition: a change to a partition whose
// notices are on waits here until the reply to the request that caused it has gone, so that
// the computer never hears of a change before the answer that made it.
class CChangeNotices {
public:
    bool IsEnabled(int32_t partition) const
    {
        return partition >= 0 && partition < static_cast<int32_t>(m_enabled.size()) && m_enabled.test(partition);
    }
    void Enable(int32_t partition, bool on) { m_enabled.set(partition, on); }
    void DisableAll() { m_enabled.reset(); }
    // Keeps the change when its partition's notices are on.
    void Note(const CInstrumentContent::SChange& change)
    {
        if (IsEnabled(change.partition))
            m_pending.push_back(change);
    }
    // The changes kept since the last call, in order.
    std::vector<CInstrumentContent::SChange> Take() { return std::exchange(m_pending, {}); }

private:
    std::bitset<32> m_enabled;
    std::vector<CInstrumentContent::SChange> m_pending;
};

} // namespace Sim
