#pragma once

#include <cstdint>
#include <string>

#include "sim/modelprofiles.h"

// A Brallo 3 whose program partition (index 7) starts with the given number of small files,
// in banks of 64 locations (320 above 2,048 files), and frees a deleted file's space at once:
// the instrument the benchmarks of the session's cost per file run against.
inline Sim::SInstrumentProfile ManyFilesProfile(int files)
{
    Sim::SInstrumentProfile profile = Sim::GetModelProfile("brallo3");
    Sim::SPartitionProfile& program = profile.partitions.at(7);
    const int bankSize = files > 2048 ? 320 : 64;
    program.banks.clear();
    for (int b = 0; b < 32; ++b)
        program.banks.push_back({"B" + std::to_string(b), static_cast<uint32_t>(bankSize)});
    program.blockCount = 65536;
    program.flags[Sim::SPartitionProfile::FLAG_DELETED_AWAITS_CLEAN] = false;
    for (int i = 0; i < files; ++i) {
        Sim::SPlacedFile placed;
        placed.key = {i / bankSize, i % bankSize};
        placed.file.name = "F" + std::to_string(i);
        placed.file.typeCode = 0x75623366;  // "ub3f"
        placed.file.size = 16;
        placed.file.data.assign(16, static_cast<uint8_t>(i));
        program.content.push_back(placed);
    }
    return profile;
}
