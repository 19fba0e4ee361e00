#pragma once

#include <cstdint>

namespace Orsk::FileManager {

// The brackets of a partition. The begin count is how many brackets the client's runs hold
// open on the partition. The instrument holds its bracket open while the count is above zero,
// and also while the bracket is left open: a repair that gave up could not end it, and no run
// holds it any more. Only a left-open bracket is closed before the next run; one a run holds
// is that run's to close.
class CBracketState {
public:
    int32_t GetBeginCount() const { return m_beginCount; }
    void SetBeginCount(int32_t count) { m_beginCount = count; }
    bool IsLeftOpen() const { return m_leftOpen; }
    // The runs let go of the bracket the instrument still holds open.
    void LeaveOpen();
    // The instrument ended a bracket: the last hold of a run goes, or the bracket left open;
    // none is left open once no run holds one.
    void BracketEnded();

private:
    int32_t m_beginCount = 0;
    bool m_leftOpen = false;
};

} // namespace Orsk::FileManager
