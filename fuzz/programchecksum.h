#pragma once

// Shared by the program fuzz targets; header-only like containerfile.h.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tavik/crc/crc16.h"
#include "tavik/crc/crc32.h"

// Makes the checksum of a program file match its bytes, so that a load gets past it: the
// CRC-16 trailer of a version-0 header, the CRC-32 field of any other.
inline void MendProgramChecksum(std::vector<uint8_t>& file)
{
    if (file.size() < 24)
        return;
    const bool version0 = file[4] == 0 && file[5] == 0 && file[6] == 0 && file[7] == 0;
    if (version0 && file.size() >= 26) {
        uint16_t crc = 0;
        Tavik::CRC::Crc16(crc, file.data(), file.size() - 2);
        file[file.size() - 2] = uint8_t(crc);
        file[file.size() - 1] = uint8_t(crc >> 8);
    } else if (!version0 && file.size() >= 44) {
        Tavik::CRC::CCRC32X crc;
        crc.Update(file.data() + 44, file.size() - 44);
        for (int i = 0; i < 4; ++i)
            file[24 + size_t(i)] = uint8_t(crc.GetValue() >> (8 * i));
    }
}
