#pragma once

#include <cstdint>
#include <string>

#include "sim/instrumentprofile.h"
#include "tests/support/containerwriter.h"

// The sample library holds the files of fileSize bytes each, named "Sound <n>", in 32 banks;
// nothing else holds files: the instrument the backup and restore benchmarks move whole. Each
// is a sample of the format version the library takes back, with bytes of its own.
inline void SoundBanks(Sim::SInstrumentProfile& profile, int files, uint32_t fileSize, int version)
{
    constexpr int kBanks = 32;
    const uint64_t bytes = uint64_t(files) * fileSize;
    const int perBank = (files + kBanks - 1) / kBanks;
    for (Sim::SPartitionProfile& partition : profile.partitions) {
        partition.content.clear();
        if (partition.name != "Samp Lib")
            continue;
        partition.banks.clear();
        for (int b = 0; b < kBanks; ++b)
            partition.banks.push_back({"B" + std::to_string(b), static_cast<uint32_t>(perBank)});
        partition.blockCount = 8192 * static_cast<uint32_t>((bytes + 99999999) / 100000000);
        for (int i = 0; i < files; ++i) {
            Sim::SPlacedFile placed;
            placed.key = {i / perBank, i % perBank};
            placed.file.name = "Sound " + std::to_string(i);
            placed.file.typeCode = 0x75736D70;  // "usmp"
            placed.file.fileVersion = static_cast<uint32_t>(version);
            placed.file.time = 1700000000u;
            const std::string payload = Sorvel::Test::KindPayload("usmp", version, fileSize);
            placed.file.data.assign(payload.begin(), payload.end());
            placed.file.data[placed.file.data.size() / 2] ^= static_cast<uint8_t>(i);
            placed.file.data[placed.file.data.size() / 2 + 1] ^= static_cast<uint8_t>(i >> 8);
            placed.file.size = static_cast<uint32_t>(placed.file.data.size());
            partition.content.push_back(std::move(placed));
        }
    }
}
