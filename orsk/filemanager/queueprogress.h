#pragma once

#include "orsk/progress/overallprogress.h"

namespace Orsk::FileManager {

// The progress of the running step and of the whole plan, for ICallback::OnProgress.
// Percentages run from 0 to 100 and are never NaN; rates are in KiB per second, the
// largest finite double while unknown.
struct SQueueProgress {
    double stepPercent = 0;
    double overallPercent = 0;
    bool timeLeftValid = false;
    double secondsLeft = 0;
    double rate = 0;

    // What the main window's overall progress shows of it for an operation of the kind given.
    Progress::SOverallProgress Overall(Progress::EOverallOperation operation) const
    {
        Progress::SOverallProgress overall;
        overall.percent = overallPercent;
        overall.rate = rate;
        overall.estimateValid = timeLeftValid;
        overall.secondsLeft = secondsLeft;
        overall.operation = operation;
        return overall;
    }
};

} // namespace Orsk::FileManager
