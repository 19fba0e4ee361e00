#include "orsk/filesystem/atomicfileoutputstream.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "orsk/filesystem/nativepath.h"
#include "orsk/filesystem/replacetarget.h"

namespace Orsk::FileSystem {

namespace {

// Opens a new file named ".<name>.<random>" in the target's folder; the name is hidden so
// that folder listings of work in progress do not pick it up.
int CreateTemporaryBeside(const std::string& target, std::string& temporary)
{
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);

    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<int> pick(0, sizeof(kAlphabet) - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix(8, ' ');
        for (char& c : suffix)
            c = kAlphabet[pick(random)];
        temporary = folder + "." + name + "." + suffix;
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

CAtomicFileOutputStream::CAtomicFileOutputStream(const wxString& target, EReplace replace)
    : m_target(target)
{
    const std::string native = NativePath(target);
    if (!native.empty() && native.back() != '/') {
        if (replace == REPLACE_ENTRY) {
            m_destination = native;
            m_fd = CreateTemporaryBeside(native, m_temporary);
        } else if (const SReplaceTarget resolved = ResolveReplaceTarget(native); resolved.writable) {
            m_destination = resolved.path;
            m_fd = CreateTemporaryBeside(m_destination, m_temporary);
            if (m_fd >= 0)
                TakeOverModeAndOwner(resolved, m_fd);
        }
    }
    if (m_fd < 0)
        m_lasterror = wxSTREAM_WRITE_ERROR;
}

CAtomicFileOutputStream::~CAtomicFileOutputStream()
{
    Discard();
}

bool CAtomicFileOutputStream::IsOk() const
{
    return m_fd >= 0 && wxOutputStream::IsOk();
}

bool CAtomicFileOutputStream::Commit(bool sync)
{
    if (!IsOk()) {
        Discard();
        return false;
    }
    // fsync reports write errors the kernel deferred (quota, network file systems) and keeps a
    // crash from leaving an empty file under the target's name after the rename.
    const bool synced = !sync || ::fsync(m_fd) == 0;
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    if (!synced || !closed || ::rename(m_temporary.c_str(), m_destination.c_str()) != 0) {
        m_lasterror = wxSTREAM_WRITE_ERROR;
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
        return false;
    }
    m_temporary.clear();
    return true;
}

void CAtomicFileOutputStream::Discard()
{
    if (!m_temporary.empty())
        CloseAndRemoveTemporary();
}

void CAtomicFileOutputStream::CloseAndRemoveTemporary()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    ::unlink(m_temporary.c_str());
    m_temporary.clear();
    if (m_lasterror == wxSTREAM_NO_ERROR)
        m_lasterror = wxSTREAM_WRITE_ERROR;
}

size_t CAtomicFileOutputStream::OnSysWrite(const void* buffer, size_t size)
{
    if (m_fd < 0) {
        m_lasterror = wxSTREAM_WRITE_ERROR;
        return 0;
    }
    const auto* bytes = static_cast<const char*>(buffer);
    size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(m_fd, bytes + written, size - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_lasterror = wxSTREAM_WRITE_ERROR;
            break;
        }
        written += static_cast<size_t>(n);
    }
    return written;
}

wxFileOffset CAtomicFileOutputStream::OnSysSeek(wxFileOffset pos, wxSeekMode mode)
{
    if (m_fd < 0)
        return wxInvalidOffset;
    const int whence = mode == wxFromStart ? SEEK_SET : mode == wxFromCurrent ? SEEK_CUR : SEEK_END;
    const off_t result = ::lseek(m_fd, static_cast<off_t>(pos), whence);
    return result < 0 ? wxInvalidOffset : static_cast<wxFileOffset>(result);
}

wxFileOffset CAtomicFileOutputStream::OnSysTell() const
{
    if (m_fd < 0)
        return wxInvalidOffset;
    const off_t result = ::lseek(m_fd, 0, SEEK_CUR);
    return result < 0 ? wxInvalidOffset : static_cast<wxFileOffset>(result);
}

wxFileOffset CAtomicFileOutputStream::GetLength() const
{
    struct stat info {};
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0)
        return wxInvalidOffset;
    return static_cast<wxFileOffset>(info.st_size);
}

} // namespace Orsk::FileSystem
