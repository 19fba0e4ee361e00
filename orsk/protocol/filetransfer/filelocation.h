#pragma once

#include <cstdint>
#include <tuple>

namespace Orsk::Protocol::FileTransfer {

// The address of something stored on the instrument. -1 in a field means "none":
// {p, -1, -1} is a whole partition, {p, b, -1} a whole bank.
struct SFileLocation {
    int32_t partition = -1;
    int32_t bank = -1;
    int32_t location = -1;

    constexpr SFileLocation() = default;
    constexpr explicit SFileLocation(int32_t partition_) : partition(partition_) {}
    constexpr SFileLocation(int32_t partition_, int32_t bank_) : partition(partition_), bank(bank_) {}
    constexpr SFileLocation(int32_t partition_, int32_t bank_, int32_t location_)
        : partition(partition_), bank(bank_), location(location_)
    {
    }

    constexpr bool operator==(const SFileLocation&) const = default;

    // Field by field, each compared unsigned, so "none" (-1) sorts after every index: a
    // whole bank follows its files, a whole partition follows its banks.
    constexpr bool operator<(const SFileLocation& other) const
    {
        return std::tuple(static_cast<uint32_t>(partition), static_cast<uint32_t>(bank),
                          static_cast<uint32_t>(location)) <
               std::tuple(static_cast<uint32_t>(other.partition), static_cast<uint32_t>(other.bank),
                          static_cast<uint32_t>(other.location));
    }
};

} // namespace Orsk::Protocol::FileTransfer
