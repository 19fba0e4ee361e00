#pragma once

#include <string_view>

#include "sim/instrumentprofile.h"

namespace Sim {

// The small, fixed content the older window and session tests were written against: four
// pianos in "Piano", six samples in "Samp Lib" and eight programs that use them in
// "Program" (for the models whose program kind it knows, by profile key), their bytes
// filler rather than sound data. What a new instrument holds is AddDemoContent's; this
// stays until those tests are moved over to it.
void AddTestContent(SInstrumentProfile& profile, std::string_view modelKey);

} // namespace Sim
