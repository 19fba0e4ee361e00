#pragma once

namespace Orsk::USB {

// What a completion batch needs of a stream whose reports wait for the GUI thread: the
// call that wakes the GUI thread to hand them out. Any thread calls it.
class IReportWaker {
public:
    virtual void WakeForReports() = 0;

protected:
    ~IReportWaker() = default;
};

} // namespace Orsk::USB
