#pragma once

#include <cstdint>

#include "orsk/filestream/result.h"

namespace Orsk::FileStream {

// Computes a file's CRC when somebody first asks for it. The hook is never owned by a
// record: it outlives every read of the CRC of the records that point to it.
class ILazyCRC {
public:
    // What a hook writes when the CRC cannot be had.
    static constexpr int32_t kNoCRC = -1;

    // Writes the CRC (or kNoCRC when it cannot be had) through crc; what kept it from being
    // had otherwise.
    virtual EResult ComputeCRC(int32_t* crc) = 0;
    virtual ~ILazyCRC() = default;
};

} // namespace Orsk::FileStream
