#pragma once

namespace Orsk::Progress {

// Whose progress the window is shown: the session's file operations, with their rate and
// estimate, or a feature's run, which reports one percentage over all of its own steps.
enum EOverallOperation : int {
    OVERALL_FILE_OPERATION = 0,
    OVERALL_FEATURE,
};

// The progress of the running operation as the main window shows it.
struct SOverallProgress {
    double percent = 0;      // 0 to 100
    double rate = 0;         // KB/s
    bool estimateValid = false;
    double secondsLeft = 0;
    EOverallOperation operation = OVERALL_FILE_OPERATION;
};

} // namespace Orsk::Progress
