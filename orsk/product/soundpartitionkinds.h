#pragma once

#include <cstdint>
#include <memory>

namespace Orsk::Product {

class SPartition;
class SPartitionSampLib;
struct SCaps;

// The piano library of a model whose units take format-6 pianos after an OS version:
// SPartitionPianoV5 up to lastV5OS, SPartitionPianoV6 after it.
std::unique_ptr<SPartition> MakePianoV5OrV6(uint32_t osVersion, uint32_t lastV5OS);

// The sample library of a model whose units take format-2 samples from an OS version and
// build on: SPartitionSampLibV2 when the unit is at both, SPartitionSampLibV1 otherwise.
std::unique_ptr<SPartitionSampLib> MakeSampleLibraryV1OrV2(const SCaps& caps, uint32_t fromOS,
                                                           uint32_t fromBuild);

} // namespace Orsk::Product
