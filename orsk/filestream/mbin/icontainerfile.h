#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "orsk/filestream/mbin/streamresult.h"

namespace Orsk::FileStream {

// Where a container's bytes go while it is written: a file on disk, or an entry of an archive
// being written. Random access, since a container's header is written last; nothing written
// counts until Commit has succeeded, and Discard (or deleting it) drops everything.
class IContainerFile {
public:
    virtual ~IContainerFile() = default;

    virtual bool IsOk() const = 0;
    // Both return how many bytes went through; fewer than n means the target refused (a full
    // disk) or the end was reached.
    virtual size_t Write(const void* buffer, size_t n) = 0;
    virtual size_t Read(void* buffer, size_t n) = 0;
    // The new position from the start, or -1.
    virtual int64_t Seek(int64_t position) = 0;
    virtual int64_t SeekEnd() = 0;
    virtual int64_t Tell() const = 0;
    virtual int64_t GetLength() const = 0;
    // The time the container is recorded with (a file's access and modification time).
    virtual bool SetTimes(std::chrono::system_clock::time_point time) = 0;
    // FS_SUCCESS once everything written is in place; any failure drops it.
    virtual EResult Commit() = 0;
    virtual void Discard() = 0;
};

} // namespace Orsk::FileStream
