#pragma once

namespace Orsk::Progress {

// The progress of the running operation as the main window shows it.
struct SOverallProgress {
    double percent = 0;      // 0 to 100
    double rate = 0;         // KB/s
    bool estimateValid = false;
    double secondsLeft = 0;
    int operation = 0;       // the file layer's EFileOperation; kFeatureOperation for a feature's
};

// The operation kind of progress that a running feature reports.
constexpr int kFeatureOperation = 20;

} // namespace Orsk::Progress
