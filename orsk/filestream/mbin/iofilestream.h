#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "orsk/filestream/mbin/icontainerfile.h"
#include "orsk/filestream/mbin/streamresult.h"
#include "orsk/filesystem/atomic/replacetarget.h"

namespace Orsk::FileSystem {
class CTemporaryFile;
}

namespace Orsk::FileStream {

// A file being written, readable as it grows. It lives under a temporary name beside its
// target (a FileSystem::CTemporaryFile ending in ".temp") and takes the target's name only
// in Commit, when everything has reached the disk; until then an existing target stays as it
// was. Deleting the object without a successful Commit removes the temporary, so a failed or
// cancelled write leaves nothing. With REPLACE_CONTENT (the default) only the content is
// replaced: a link at the target leads to the file replaced, which keeps its mode and owner,
// and a file that may not be written (read-only) is refused. REPLACE_ENTRY replaces whatever
// is at the target, a link too, as a rename does, and the file gets a new file's mode: for
// targets that are this program's own work files. A large file goes to the disk while it is
// written, so that Commit waits only for its tail. A file that need not be durable (one that
// goes on into something made durable as a whole) takes its name without waiting for the
// disk at all.
class CIOFileStream : public IContainerFile {
public:
    using EReplace = FileSystem::EReplace;
    enum EDurability { DURABLE, NOT_DURABLE };

    // target: a native path.
    explicit CIOFileStream(const std::string& target, EReplace replace = FileSystem::REPLACE_CONTENT,
                           EDurability durability = DURABLE);
    ~CIOFileStream() override;
    CIOFileStream(const CIOFileStream&) = delete;
    CIOFileStream& operator=(const CIOFileStream&) = delete;

    // The temporary is open.
    bool IsOk() const override;

    // Both return how many bytes went through; fewer than n means the disk refused
    // (full, quota, I/O error) or the end was reached.
    size_t Write(const void* buffer, size_t n) override;
    size_t Read(void* buffer, size_t n) override;
    // The new position from the start, or -1.
    int64_t Seek(int64_t position) override;
    int64_t SeekEnd() override;
    int64_t Tell() const override;
    int64_t GetLength() const override;
    // Access and modification time; the creation time cannot be set here.
    bool SetTimes(std::chrono::system_clock::time_point time) override;

    // Flushes, closes and renames the temporary over the target: 0, 12 when the data
    // did not reach the disk (for a durable file), 5 when it cannot take the target's name.
    // Any failure removes the temporary.
    EResult Commit() override;
    // Closes and removes the temporary.
    void Discard() override;

private:
    int Descriptor() const;

    FileSystem::SReplaceTarget m_target;
    std::unique_ptr<FileSystem::CTemporaryFile> m_temporary;
    EDurability m_durability;
    // Bytes written since the disk was last asked to start on them.
    size_t m_unsynced = 0;
};

} // namespace Orsk::FileStream
