#pragma once

// The verdicts of a partition's content check.
enum EContentCheck : int {
    CONTENT_PASSED = 0,
    CONTENT_FAILED = 1,
    CONTENT_CONVERTIBLE = 2,  // failed, and converting the partition's programs repairs it
};
