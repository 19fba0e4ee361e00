#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace Orsk::FileStream {

struct SCRCs {
    uint16_t crc16 = 0;
    uint32_t crc32 = 0;
};

// Which CRCs a pass computes; one that nothing checks is not worth its time.
enum ECRCs { CRC_16 = 1, CRC_32 = 2, CRC_BOTH = CRC_16 | CRC_32 };

// One pass over length bytes delivered by read (which fills up to n bytes and says how
// many), in chunks of 512 KiB: the CRC-16 of every byte and the CRC-32 of all but the
// first skipHead, as which asks. False when a chunk does not arrive whole; crcs then holds
// what was seen.
bool RunCRCPass(const std::function<size_t(void* buffer, size_t n)>& read, uint64_t length,
                uint64_t skipHead, SCRCs& crcs, int which = CRC_BOTH);

} // namespace Orsk::FileStream
