#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "src/windowlogic/contentcheck.h"

// Which partitions hold programs that must be converted before the pages may use their
// dependencies, as the content checks report them. Partition indices come from the
// instrument: an index outside the table is ignored rather than trusted.
class SConversionState {
public:
    static constexpr int kPartitionCount = 32;

    // What the end of an operation does to the pages' features.
    enum ERestriction {
        RESTRICTION_UNCHANGED,
        RESTRICTION_APPLY,  // some partition needs a conversion: dependencies off
        RESTRICTION_LIFT,   // none does any more: the pages get their full features back
    };

    // Records a check's result; false (and nothing recorded) for an index outside the table.
    bool Report(int partition, EContentCheck state);
    bool NeedsConversion(int partition) const;
    bool NeedsAnyConversion() const;
    // Decides the restriction at the end of an operation and remembers it.
    ERestriction SettleRestriction();
    bool IsRestricted() const { return m_restricted; }
    // The partitions waiting for a conversion, in report order, and forgets them.
    std::vector<std::uint32_t> TakePending();
    const std::vector<std::uint32_t>& GetPending() const { return m_pending; }
    EContentCheck GetLastState() const { return m_lastState; }
    // Back to nothing pending after a disconnection.
    void Reset();

private:
    std::vector<std::uint32_t> m_pending;
    std::array<bool, kPartitionCount> m_needsConversion{};
    bool m_restricted = false;
    EContentCheck m_lastState = CONTENT_PASSED;
};
