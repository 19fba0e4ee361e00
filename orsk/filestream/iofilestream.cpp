#include "orsk/filestream/iofilestream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include <wx/datetime.h>
#include <wx/filename.h>

#include "orsk/filesystem/replacetarget.h"

namespace Orsk::FileStream {

namespace {

// How much is written before the disk is asked to start writing it back.
constexpr size_t kWriteBackBytes = 1 << 20;

// A hidden name in the target's folder, so that the rename never crosses file systems.
std::string TemporaryName(const wxFileName& target, std::mt19937& random)
{
    const auto suffix = wxString::Format(".%08x.tmp", static_cast<unsigned>(random()));
    return std::string(wxFileName(target.GetPath(), "." + target.GetFullName() + suffix).GetFullPath().fn_str());
}

void SyncFolder(const std::string& file)
{
    const std::string folder(wxFileName(wxString(file.c_str(), wxConvFile)).GetPath().fn_str());
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

CIOFileStream::CIOFileStream(const wxString& target)
{
    // Only the content changes: a link at the target keeps leading to the file replaced,
    // which keeps its mode and owner; a file that may not be written is refused.
    const FileSystem::SReplaceTarget resolved = FileSystem::ResolveReplaceTarget(std::string(target.fn_str()));
    if (!resolved.writable)
        return;
    m_target = resolved.path;
    const wxFileName name(wxString(m_target.c_str(), wxConvFile));
    std::mt19937 random(std::random_device{}());
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        m_temporary = TemporaryName(name, random);
        // 0666 lets the umask decide, as for any file the user creates.
        m_fd = ::open(m_temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0)
        m_temporary.clear();
    else
        FileSystem::TakeOverModeAndOwner(resolved, m_fd);
}

CIOFileStream::~CIOFileStream() { Discard(); }

size_t CIOFileStream::Write(const void* buffer, size_t n)
{
    size_t done = 0;
    while (IsOk() && done < n) {
        const ssize_t written = ::write(m_fd, static_cast<const char*>(buffer) + done, n - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        done += static_cast<size_t>(written);
    }
    m_unsynced += done;
    if (m_unsynced >= kWriteBackBytes) {
        // Only a head start for Commit's fsync, which reports any failure of the data.
        ::sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        m_unsynced = 0;
    }
    return done;
}

size_t CIOFileStream::Read(void* buffer, size_t n)
{
    size_t done = 0;
    while (IsOk() && done < n) {
        const ssize_t got = ::read(m_fd, static_cast<char*>(buffer) + done, n - done);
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
    return IsOk() && position >= 0 ? ::lseek(m_fd, position, SEEK_SET) : -1;
}

int64_t CIOFileStream::SeekEnd() { return IsOk() ? ::lseek(m_fd, 0, SEEK_END) : -1; }

int64_t CIOFileStream::Tell() const { return IsOk() ? ::lseek(m_fd, 0, SEEK_CUR) : -1; }

int64_t CIOFileStream::GetLength() const
{
    struct stat info {};
    return IsOk() && ::fstat(m_fd, &info) == 0 ? info.st_size : -1;
}

bool CIOFileStream::SetTimes(const wxDateTime& time)
{
    const wxLongLong ms = time.GetValue();
    timespec times[2];
    times[0].tv_sec = static_cast<time_t>((ms / 1000).GetValue());
    times[0].tv_nsec = static_cast<long>((ms % 1000).GetValue()) * 1000000;
    if (times[0].tv_nsec < 0) {
        times[0].tv_sec -= 1;
        times[0].tv_nsec += 1000000000;
    }
    times[1] = times[0];
    return IsOk() && ::futimens(m_fd, times) == 0;
}

EResult CIOFileStream::Commit()
{
    if (!IsOk())
        return FS_FILE_ERROR;
    // Space is often only claimed on flush, so a full disk may show up here first.
    const bool synced = ::fsync(m_fd) == 0;
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    if (!synced || !closed) {
        Discard();
        return FS_STREAM_WRITE_ERROR;
    }
    if (std::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        Discard();
        return FS_FILE_ERROR;
    }
    m_temporary.clear();
    SyncFolder(m_target);
    return FS_SUCCESS;
}

void CIOFileStream::Discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}

} // namespace Orsk::FileStream
