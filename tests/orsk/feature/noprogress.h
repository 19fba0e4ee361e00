#pragma once

#include "orsk/zip/izip.h"

namespace Sorvel::Test {

// A zip listener for archives written or read without showing their progress.
struct SNoProgress : Orsk::Zip::IZip {
    int OnProgress(double) override { return 0; }
};

}  // namespace Sorvel::Test
