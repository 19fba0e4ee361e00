#pragma once

#include <cstdint>

namespace Orsk::FileManager::View {

// One number for a bank and a location, for hashing and ordering rows by where they are:
// the bank in the high half, so that keys sort by bank and then by location.
inline uint64_t LocationKey(int32_t bank, int32_t location)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(bank)) << 32) | static_cast<uint32_t>(location);
}

} // namespace Orsk::FileManager::View
