#include "orsk/filestream/mbin/iofilestream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "orsk/filesystem/atomic/syncpolicy.h"
#include "orsk/filesystem/atomic/temporaryfile.h"

namespace Orsk::FileStream {

namespace {

// How much is written before the disk is asked to start writing it back.
constexpr size_t kWriteBackBytes = 1 << 20;

void SyncFolder(const std::string& file)
{
    const size_t slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        FileSystem::SyncFile(fd);
        ::close(fd);
    }
}

} // namespace

CIOFileStream::CIOFileStream(const std::string& native, EReplace replace, EDurability durability)
    : m_durability(durability)
{
    if (native.empty())
        return;
    if (replace == FileSystem::REPLACE_ENTRY)
        m_target.path = native;
    else
        m_target = FileSystem::ResolveReplaceTarget(native);
    if (!m_target.writable)
        return;
    m_temporary = std::make_unique<FileSystem::CTemporaryFile>(m_target.path, ".temp");
    if (!m_temporary->IsOk())
        m_temporary.reset();
}

CIOFileStream::~CIOFileStream() { Discard(); }

bool CIOFileStream::IsOk() const { return Descriptor() >= 0; }

int CIOFileStream::Descriptor() const { return m_temporary ? m_temporary->GetDescriptor() : -1; }

size_t CIOFileStream::Write(const void* buffer, size_t n)
{
    const size_t done = IsOk() ? m_temporary->Write(buffer, n) : 0;
    m_unsynced += done;
    if (m_durability == DURABLE && m_unsynced >= kWriteBackBytes) {
        // Only a head start for Commit's fsync, which reports any failure of the data.
        FileSystem::StartWriteBack(Descriptor());
        m_unsynced = 0;
    }
    return done;
}

size_t CIOFileStream::Read(void* buffer, size_t n)
{
    size_t done = 0;
    while (IsOk() && done < n) {
        const ssize_t got = ::read(Descriptor(), static_cast<char*>(buffer) + done, n - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    return done;
}

int64_t CIOFileStream::Seek(int64_t position)
{
    return IsOk() && position >= 0 ? ::lseek(Descriptor(), position, SEEK_SET) : -1;
}

int64_t CIOFileStream::SeekEnd() { return IsOk() ? ::lseek(Descriptor(), 0, SEEK_END) : -1; }

int64_t CIOFileStream::Tell() const { return IsOk() ? ::lseek(Descriptor(), 0, SEEK_CUR) : -1; }

int64_t CIOFileStream::GetLength() const
{
    struct stat info {};
    return IsOk() && ::fstat(Descriptor(), &info) == 0 ? info.st_size : -1;
}

bool CIOFileStream::SetTimes(std::chrono::system_clock::time_point time)
{
    // Milliseconds, as the file's record keeps them; floored, so that a time before 1970
    // keeps its place.
    const auto ms = std::chrono::floor<std::chrono::milliseconds>(time).time_since_epoch().count();
    const auto seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    timespec times[2];
    times[0].tv_sec = static_cast<time_t>(seconds);
    times[0].tv_nsec = static_cast<long>(ms - seconds * 1000) * 1000000;
    times[1] = times[0];
    return IsOk() && ::futimens(Descriptor(), times) == 0;
}

EResult CIOFileStream::Commit()
{
    if (!IsOk())
        return FS_FILE_ERROR;
    // Space is often only claimed on flush, so a full disk may show up here first. A file
    // that need not be durable learns of it when the disk writes it back: whatever it goes
    // on into is made durable as a whole and fails then.
    const bool synced = m_durability == NOT_DURABLE || FileSystem::SyncFile(Descriptor()) == 0;
    const bool closed = m_temporary->Close();
    if (!synced || !closed) {
        Discard();
        return FS_STREAM_WRITE_ERROR;
    }
    const bool placed = m_temporary->Commit(m_target.path, false, &m_target);
    m_temporary.reset();
    if (!placed)
        return FS_FILE_ERROR;
    if (m_durability == DURABLE)
        SyncFolder(m_target.path);
    return FS_SUCCESS;
}

void CIOFileStream::Discard() { m_temporary.reset(); }

} // namespace Orsk::FileStream
