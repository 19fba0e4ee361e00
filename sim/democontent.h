#pragma once

#include <string_view>

#include "sim/instrumentprofile.h"

namespace Sim {

// Fills a new instrument's partitions with a few plausible files, so that a demo shows
// something: pianos in "Piano", samples in "Samp Lib", programs that use them in "Program"
// (for the models whose program kind it knows, by profile key). Partitions it does not know
// stay empty. The same profile always gets the same content.
void AddDemoContent(SInstrumentProfile& profile, std::string_view modelKey);

} // namespace Sim
