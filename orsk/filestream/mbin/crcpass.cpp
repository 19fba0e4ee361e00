/*
 * Feeds a byte source through one or both CRCs chunk by chunk, so memory use stays bounded by one
 * buffer.
 */
#include "orsk/filestream/mbin/crcpass.h"

#include <algorithm>
#include <vector>

#include "tavik/crc/crc16.h"
#include "tavik/crc/crc32.h"

namespace Orsk::FileStream {

bool RunCRCPass(const std::function<size_t(void* buffer, size_t n)>& read, uint64_t length,
                uint64_t skipHead, SCRCs& crcs, int which)
{
    constexpr size_t kChunk = 0x80000;
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min<uint64_t>(kChunk, length)));
    uint16_t crc16 = 0;
    Tavik::CRC::Crc16Reset(crc16);
    Tavik::CRC::CCRC32X crc32;
    bool whole = true;
    for (uint64_t done = 0; done < length;) {
        const auto n = static_cast<size_t>(std::min<uint64_t>(kChunk, length - done));
        // A short chunk is left out of both CRCs entirely.
        if (read(buffer.data(), n) != n) {
            whole = false;
            break;
        }
        if (which & CRC_16)
            Tavik::CRC::Crc16Update(crc16, buffer.data(), n);
        // With skipHead 44 the first chunk loses its first 44 bytes and later ones nothing; a head
        // longer than a chunk is skipped across several.
        const uint64_t skip = skipHead > done ? std::min<uint64_t>(skipHead - done, n) : 0;
        if (which & CRC_32)
            crc32.Update(buffer.data() + skip, n - static_cast<size_t>(skip));
        done += n;
    }
    crcs.crc16 = Tavik::CRC::Crc16Value(crc16);
    crcs.crc32 = crc32.GetValue();
    return whole;
}

} // namespace Orsk::FileStream
