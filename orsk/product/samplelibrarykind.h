#pragma once

#include <cstdint>
#include <memory>

namespace Orsk::Product {

class SPartitionSampLib;
struct SCaps;

// The sample library of a model whose units take format-2 samples from an OS version and
// build on: SPartitionSampLibV2 when the unit is at both, SPartitionSampLibV1 otherwise.
std::unique_ptr<SPartitionSampLib> MakeSampleLibraryV1OrV2(const SCaps& caps, uint32_t fromOS,
                                                           uint32_t fromBuild);

} // namespace Orsk::Product
