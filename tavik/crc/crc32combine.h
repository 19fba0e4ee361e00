#pragma once

#include <cstdint>

namespace Tavik::CRC {

// The CRC-32 of two runs of bytes one after the other, from the CRC of each and the length
// of the second, without the bytes: pieces of one stream checked on different threads give
// the stream's CRC. The CRCs are the true ones (as zlib gives them), not CCRC32X::GetValue's,
// which reports 0xFFFFFFFF as 0.
uint32_t Crc32Combine(uint32_t first, uint32_t second, uint64_t secondLength);

} // namespace Tavik::CRC
