#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tavik/protocol/filetransfer/depspec.h"

namespace Tavik::Protocol::FileTransfer {

// A program names the sounds it plays inside its own data, in a block at the end of it, and
// the instrument reads the program's dependency list from there when the program is written
// and rewrites the block when the program is relinked. By place: for each dependency its
// partition, bank and location (one byte each), then the count and "UDEP". Instruments whose
// protocol carries a dependency by name only name their sounds by name: for each its
// partition, the name's length and the name, then the block's size (two bytes), the count
// and "UDEN". A list with a number these bytes cannot hold (more than 255 entries, a place
// past 255, an entry naming no place) is written with four bytes a number instead, ending in
// "UDWP" or "UDWN", so that no entry is cut or changed. The layout is the same for every
// program kind of every model: the block is always the data's tail.

// The data with the block of these dependencies appended: a block of names when any entry
// is by name, else a block of places.
std::vector<uint8_t> WithDependencies(std::vector<uint8_t> data, const std::vector<SDepSpec>& dependencies);

// The dependencies the data's block names; none when the data carries no block.
std::optional<std::vector<SDepSpec>> DependenciesInData(const std::vector<uint8_t>& data);

// Puts the dependencies in place of the data's block, as the instrument does when a program
// is relinked; false, and the data as it was, when the data carries no block.
bool ReplaceDependenciesInData(std::vector<uint8_t>& data, const std::vector<SDepSpec>& dependencies);

// The size of the program's own bytes: all of the data but its block (all of it without one).
size_t SizeBeforeDependencies(const std::vector<uint8_t>& data);

} // namespace Tavik::Protocol::FileTransfer
