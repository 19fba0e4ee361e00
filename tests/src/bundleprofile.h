#pragma once

#include "sim/instrumentprofile.h"

namespace Sorvel::Test {

// The files a bundle of the first bank carries: two programs, the sample one plays and the
// piano the other plays.
inline constexpr const char* kBundledFiles[] = {"Grand Hall", "Strings Pad", "Warm Strings"};

// A brallo4 with sounds the program reads and programs that name their sounds in their
// data, every file of the kind and version the model takes; a sample lies in the bank of
// its category, where the model puts it, and the programs follow it there. Without the
// bundle, the instrument lacks the bundle's programs and their sample but holds the piano:
// where a piano goes is read from the piano itself, which test data cannot imitate.
Sim::SInstrumentProfile BundleProfile(bool withTheBundle);

} // namespace Sorvel::Test
