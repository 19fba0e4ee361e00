/*
 * Grows a partition profile and fills it with made-up files. MakeRoomFor changes the limits alone,
 * bank sizes and block count; AddFiles then takes free locations without looking at blocks, so the
 * room has to be made first. FillToLastBlock turns whatever FreeBlocks still reports into one
 * file, so it comes last.
 */
#include "sim/partitionfill.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace Sim {

namespace {

constexpr size_t kMaxBanks = 32;

// A file covers locationCount locations from its key on, and a count of 0 is taken as 1: a file at
// location 5 with a count of 3 blocks 5, 6 and 7.
std::set<SFileKey> Taken(const SPartitionProfile& partition)
{
    std::set<SFileKey> taken;
    for (const SPlacedFile& placed : partition.content)
        for (uint32_t i = 0; i < std::max<uint32_t>(placed.file.locationCount, 1); ++i)
            taken.insert({placed.key.bank, placed.key.location + static_cast<int32_t>(i)});
    return taken;
}

// Bytes that differ from file to file, so that no two files share a CRC.
Bytes Data(uint32_t size, uint32_t seed)
{
    Bytes data(size);
    uint32_t state = seed * 2654435761u + 7;
    for (uint8_t& byte : data) {
        state = state * 1103515245u + 12345u;
        // The top byte is used because the low bits of such a generator repeat after a few steps.
        byte = static_cast<uint8_t>(state >> 24);
    }
    return data;
}

SStoredFile File(const std::string& name, uint32_t typeCode, uint32_t size, uint32_t seed)
{
    SStoredFile file;
    file.name = name;
    file.typeCode = typeCode;
    file.time = 1700000000u + seed;
    file.size = size;
    file.data = Data(size, seed);
    return file;
}

} // namespace

uint32_t FreeBlocks(const SPartitionProfile& partition)
{
    uint64_t used = partition.reservedBlocks;
    for (const SPlacedFile& placed : partition.content)
        used += partition.BlocksFor(placed.file.size);
    // Content beyond the block count gives 0; the plain unsigned difference would wrap to a huge
    // number.
    return used < partition.blockCount ? static_cast<uint32_t>(partition.blockCount - used) : 0;
}

void MakeRoomFor(SPartitionProfile& partition, uint32_t files, uint32_t fileSize)
{
    if (partition.banks.empty())
        partition.banks.push_back({"Bank A", 0});
    partition.banks.resize(std::min(partition.banks.size(), kMaxBanks));
    // Rounded up so that the last files find a place too: 100 files over 8 banks give 13 locations
    // a bank.
    const uint32_t perBank = static_cast<uint32_t>((files + partition.banks.size() - 1) / partition.banks.size());
    for (SBankProfile& bank : partition.banks)
        bank.size = std::max(bank.size, perBank);
    // Blocks are counted per file, as files share none: with 4096-byte blocks and no overhead, 10
    // files of 5000 bytes want 20 blocks, not 13.
    const uint64_t wanted = uint64_t{partition.BlocksFor(fileSize)} * files;
    if (FreeBlocks(partition) < wanted)
        partition.blockCount += static_cast<uint32_t>(wanted - FreeBlocks(partition));
}

uint32_t AddFiles(SPartitionProfile& partition, uint32_t count, uint32_t size, uint32_t typeCode,
                  const std::string& prefix)
{
    const std::set<SFileKey> taken = Taken(partition);
    uint32_t added = 0;
    for (size_t b = 0; b < partition.banks.size() && added < count; ++b) {
        for (uint32_t l = 0; l < partition.banks[b].size && added < count; ++l) {
            const SFileKey key{static_cast<int32_t>(b), static_cast<int32_t>(l)};
            if (taken.contains(key))
                continue;
            char number[16];
            std::snprintf(number, sizeof number, " %05u", added + 1);
            partition.content.push_back({key, File(prefix + number, typeCode, size, added + 1)});
            ++added;
        }
    }
    return added;
}

bool FillToLastBlock(SPartitionProfile& partition, uint32_t typeCode, const std::string& name)
{
    const uint32_t free = FreeBlocks(partition);
    // The overhead comes off so that BlocksFor lands on the free count again: 3 blocks of 4096
    // with an overhead of 100 give 12188 bytes, which take 3 blocks. A result without a single
    // byte, or beyond the 32-bit size, is refused.
    const uint64_t bytes = uint64_t{free} * partition.eraseBlockSize;
    if (free == 0 || bytes <= partition.fileOverhead || bytes - partition.fileOverhead > UINT32_MAX)
        return false;
    const std::set<SFileKey> taken = Taken(partition);
    for (size_t b = 0; b < partition.banks.size(); ++b) {
        for (uint32_t l = 0; l < partition.banks[b].size; ++l) {
            const SFileKey key{static_cast<int32_t>(b), static_cast<int32_t>(l)};
            if (taken.contains(key))
                continue;
            partition.content.push_back(
                {key, File(name, typeCode, static_cast<uint32_t>(bytes - partition.fileOverhead), 0)});
            return true;
        }
    }
    return false;
}

} // namespace Sim
