#pragma once

#include <string_view>
#include <vector>

#include "sim/partitionprofile.h"

namespace Sim {

// The partitions an instrument of a model family reports, in its order, with the layout of
// their kind (block sizes, banks, flags): what the model classes expect to find by name.
// Families: "generic", "varro4", "ostra", "ostra2", "dremo", "fennik3", "fennik4",
// "fennik5", "fennik6", "brallo", "brallo2", "brallo3", "brallo4", "merk2", "tolva3",
// "lunder", "lunder2", "lunder4", "varroa1", "dremo2".
// Throws std::out_of_range for a family it does not know.
std::vector<SPartitionProfile> ModelPartitions(std::string_view family);
const std::vector<std::string_view>& ModelFamilies();

} // namespace Sim
