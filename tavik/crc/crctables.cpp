/*
 * Builds the byte-wise and slicing tables of both CRCs at compile time and hands out one shared
 * constant copy.
 */
#include "tavik/crc/crctables.h"

#include <cstddef>

namespace Tavik::CRC {

namespace {

constexpr STables MakeTables()
{
    STables tables{};
    for (uint32_t i = 0; i < 256; ++i) {
        // The byte enters at the top: i = 1 starts as 0x0100, reaches 0x8000 after seven shifts,
        // and the eighth gives 0x1021.
        uint16_t c16 = static_cast<uint16_t>(i << 8);
        for (int bit = 0; bit < 8; ++bit)
            c16 = static_cast<uint16_t>((c16 & 0x8000) ? (c16 << 1) ^ 0x1021 : c16 << 1);
        tables.crc16[i] = c16;

        uint32_t c32 = i;
        for (int bit = 0; bit < 8; ++bit)
            c32 = (c32 & 1) ? (c32 >> 1) ^ 0xEDB88320u : c32 >> 1;
        tables.crc32[i] = c32;
    }
    // Runs after the byte tables are complete, since a previous slice value can index any of their
    // entries.
    for (uint32_t i = 0; i < 256; ++i) {
        tables.crc16Slices[0][i] = tables.crc16[i];
        for (std::size_t k = 1; k < 8; ++k) {
            const uint16_t previous = tables.crc16Slices[k - 1][i];
            // One more zero byte: crc16Slices[1][1] is 0x2100 ^ crc16[0x10], which is 0x3331.
            tables.crc16Slices[k][i] = static_cast<uint16_t>((previous << 8) ^ tables.crc16[previous >> 8]);
        }
        tables.crc32Slices[0][i] = tables.crc32[i];
        for (std::size_t k = 1; k < 8; ++k) {
            const uint32_t previous = tables.crc32Slices[k - 1][i];
            tables.crc32Slices[k][i] = (previous >> 8) ^ tables.crc32[previous & 0xFF];
        }
    }
    return tables;
}

constexpr STables kTables = MakeTables();

} // namespace

const STables& Tables() { return kTables; }

} // namespace Tavik::CRC
