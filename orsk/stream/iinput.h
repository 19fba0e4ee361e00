#pragma once

#include <cstddef>
#include <cstdint>

namespace Orsk::Stream {

// A byte source: a file on disk, a container's payload or a codec's output. Positions
// count from the start of what the stream shows (a container shows only its payload).
// Nothing throws; a stream that failed says so through IsOk.
class IInput {
public:
    virtual ~IInput() = default;

    virtual bool IsOk() const = 0;
    // Reads up to n bytes at the current position; LastRead tells how many arrived.
    virtual IInput& Read(void* buffer, size_t n) = 0;
    virtual size_t LastRead() const = 0;
    // Moves to position from the start; the new position, or -1 when it cannot.
    virtual int64_t Seek(int64_t position) = 0;
    virtual int64_t Tell() const = 0;
    virtual int64_t GetLength() const = 0;
};

} // namespace Orsk::Stream
