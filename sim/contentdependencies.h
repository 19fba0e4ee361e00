#pragma once

#include "sim/partitionprofile.h"
#include "tavik/protocol/filetransfer/dependencyblock.h"

namespace Sim {

// The virtual instrument's programs carry their dependencies in their data as a real
// program does (tavik/protocol/filetransfer/dependencyblock.h).
using Tavik::Protocol::FileTransfer::DependenciesInData;
using Tavik::Protocol::FileTransfer::ReplaceDependenciesInData;
using Tavik::Protocol::FileTransfer::SizeBeforeDependencies;
using Tavik::Protocol::FileTransfer::WithDependencies;

// Every file of the partition gets the block of its own dependencies, so that the instrument
// reads them from the data as from a real program's.
void NameDependenciesInData(SPartitionProfile& partition);

} // namespace Sim
