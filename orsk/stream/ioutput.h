#pragma once

#include <cstddef>
#include <cstdint>

namespace Orsk::Stream {

// A byte sink: a file on disk or a container being written. What was written is only
// complete once Close has returned true; a stream deleted without a successful Close
// leaves nothing behind that looks like a finished file.
class IOutput {
public:
    virtual ~IOutput() = default;

    virtual bool IsOk() const = 0;
    // Writes n bytes at the current position; LastWrite tells how many were accepted.
    virtual IOutput& Write(const void* buffer, size_t n) = 0;
    virtual size_t LastWrite() const = 0;
    virtual int64_t Seek(int64_t position) = 0;
    virtual int64_t Tell() const = 0;
    virtual int64_t GetLength() const = 0;
    // Finishes the file; true when everything reached the disk.
    virtual bool Close() = 0;
};

} // namespace Orsk::Stream
