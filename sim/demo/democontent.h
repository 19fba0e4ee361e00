#pragma once

#include <string_view>

#include "sim/demo/contentchoices.h"
#include "sim/instrumentprofile.h"

namespace Sim {

// Fills a new instrument's partitions with what a musician would find on one: in every
// partition the program's model of the unit knows, several files of the kind and version
// that model takes, spread over several banks. Pianos and samples hold sound data the
// program reads, placed where the model files them; programs and presets are images of
// their kind that name the sounds they play in their data. Some names need care (blanks,
// "#", "_", letters beyond ASCII, "Str/Pad" beside "Str_Pad", the longest name the
// partition takes). The metadata of every file is what its data says. The same profile
// always gets the same content; a profile the program has no model for stays empty.
void AddDemoContent(SInstrumentProfile& profile, std::string_view modelKey);
// The same filler with other choices of names, places and the sounds programs play.
void AddContent(SInstrumentProfile& profile, std::string_view modelKey, const Demo::SContentChoices& choices);

} // namespace Sim
