#pragma once

#include <string_view>
#include <vector>

#include "sim/instrumentprofile.h"

namespace Sim {

// How each supported model presents itself to the computer: product id, OS version and
// build, file-transfer protocol version (slot 12), variant and product string. Keys name
// the model and, where one model comes in several OS, protocol or hardware ranges, the
// range ("varro4-ftv7").
struct SModelProfile {
    std::string_view key;
    SInstrumentProfile profile;
};

const std::vector<SModelProfile>& GetModelProfiles();
// The profile of a key; throws std::out_of_range for a key no profile has.
const SInstrumentProfile& GetModelProfile(std::string_view key);

} // namespace Sim
