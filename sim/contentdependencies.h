#pragma once

#include <optional>
#include <vector>

#include "sim/bytes.h"
#include "sim/partitionprofile.h"
#include "tavik/protocol/filetransfer/depspec.h"

namespace Sim {

// A program names the sounds it plays inside its own data, and an instrument reads its
// dependency list from there when the program is written. The virtual instrument's
// programs carry them in a block at the end of their data: for each dependency its
// partition, bank and location (one byte each), then the count and "UDEP". Instruments
// whose protocol carries a dependency by name only name their sounds by name: for each its
// partition, the name's length and the name, then the block's size (two bytes), the count
// and "UDEN". A list with a number these bytes cannot hold (more than 255 entries, a place
// past 255, an entry naming no place) is written with four bytes a number instead, ending
// in "UDWP" or "UDWN", so that no entry is cut or changed.

// The data with the block of these dependencies appended: a block of names when any entry
// is by name, else a block of places.
Bytes WithDependencies(Bytes data, const std::vector<Tavik::Protocol::FileTransfer::SDepSpec>& dependencies);

// Every file of the partition gets the block of its own dependencies, so that the instrument
// reads them from the data as from a real program's.
void NameDependenciesInData(SPartitionProfile& partition);

// The dependencies the data's block names; none when the data carries no block.
std::optional<std::vector<Tavik::Protocol::FileTransfer::SDepSpec>> DependenciesInData(const Bytes& data);

// Puts the dependencies in place of the data's block, as the instrument does when a program
// is relinked, so that the program read back names what it plays now; false, and the data
// as it was, when the data carries no block.
bool ReplaceDependenciesInData(Bytes& data, const std::vector<Tavik::Protocol::FileTransfer::SDepSpec>& dependencies);

} // namespace Sim
