#pragma once

#include <string>
#include <string_view>

#include "sim/contentdependencies.h"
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

// What a backup and restore of programs and synth presets works on: the programs, each
// naming its sounds in its data as a real one does, and three synth presets made of the
// first programs. The sound partitions are emptied: where a sound goes is read from the
// sound itself by the model, which test data cannot imitate.
inline void ProgramsAndSynthPresets(Sim::SInstrumentProfile& profile)
{
    Sim::SPartitionProfile* programs = nullptr;
    for (Sim::SPartitionProfile& partition : profile.partitions) {
        if (partition.name == "Piano" || partition.name == "Samp Lib")
            partition.content.clear();
        if (partition.name == "Program") {
            programs = &partition;
            Sim::NameDependenciesInData(partition);
        }
    }
    for (Sim::SPartitionProfile& partition : profile.partitions)
        if (partition.name == "Synth Preset" && programs)
            for (int i = 0; i < 3; ++i) {
                Sim::SPlacedFile preset = programs->content.at(static_cast<size_t>(i));
                preset.file.name = "Preset " + std::to_string(i);
                preset.file.dependencies.clear();
                preset.key = {i, 2 * i};
                partition.content.push_back(preset);
            }
}

} // namespace Sorvel::Test
