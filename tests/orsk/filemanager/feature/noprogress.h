#pragma once

#include "orsk/zip/izip.h"

namespace Sorvel::Test {

// A zip listener for archives written or read without showing their progress.
struct SNoProgress : Orsk::Zip::IZip {
    Orsk::Progress::EProgressAnswer OnProgress(double) override { return Orsk::Progress::PROGRESS_CONTINUE; }
};

}  // namespace Sorvel::Test
