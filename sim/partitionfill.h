#pragma once

#include <cstdint>
#include <string>

#include "sim/partitionprofile.h"

namespace Sim {

// Partitions of any size for tests and benchmarks: a model's layout holds a few hundred
// files, a user's instrument may hold ten thousand.

// Gives the partition room for at least this many files: its banks (as many as it has, at
// least one) grow to equal sizes that hold them all, and its blocks to hold as many files of
// blockSize bytes each besides what it holds.
void MakeRoomFor(SPartitionProfile& partition, uint32_t files, uint32_t fileSize);

// Adds count files of the kind, size bytes each, at the first free locations, bank by
// bank; their names are the prefix and a five-digit number. How many it added: fewer when
// the banks are full.
uint32_t AddFiles(SPartitionProfile& partition, uint32_t count, uint32_t size, uint32_t typeCode,
                  const std::string& prefix);

// Adds one file that takes every free block, so the partition is full to its last block.
// False when no block is free or no location is.
bool FillToLastBlock(SPartitionProfile& partition, uint32_t typeCode, const std::string& name);

// Erase blocks the partition's content leaves free.
uint32_t FreeBlocks(const SPartitionProfile& partition);

} // namespace Sim
