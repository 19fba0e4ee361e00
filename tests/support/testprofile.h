#pragma once

#include <string>
#include <string_view>

#include "sim/instrumentprofile.h"
#include "sim/modelprofiles.h"
#include "sim/testcontent.h"

namespace Sorvel::Test {

// A virtual instrument of the model with the fixed test content, whose exact names and
// places the older window, session and journey tests depend on.
inline Sim::SInstrumentProfile ProfileWithTestContent(std::string_view modelKey)
{
    Sim::SInstrumentProfile profile = Sim::GetModelProfile(modelKey);
    Sim::AddTestContent(profile, modelKey);
    return profile;
}

// The index of the profile's partition of that name, or -1 where the model has none (a
// test asserts on it before using it).
inline int PartitionIndex(const Sim::SInstrumentProfile& profile, std::string_view name)
{
    for (size_t index = 0; index < profile.partitions.size(); ++index)
        if (profile.partitions[index].name == name)
            return static_cast<int>(index);
    return -1;
}

} // namespace Sorvel::Test
