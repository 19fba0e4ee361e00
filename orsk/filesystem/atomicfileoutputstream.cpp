/*
 * A wxOutputStream whose bytes go straight to the descriptor of a CTemporaryFile. The constructor
 * settles which path is to be replaced and makes the temporary beside it; writes, seeks and cuts
 * then work on that file until Commit renames it or Discard drops it. Both give up m_temporary,
 * after which the stream is no longer ok. A failed write or cut is remembered in m_lasterror, and
 * Commit checks it through IsOk before anything is renamed.
 */
#include "orsk/filesystem/atomicfileoutputstream.h"

#include <sys/stat.h>
#include <unistd.h>

#include "orsk/filesystem/nativepath.h"
#include "orsk/filesystem/atomic/temporaryfile.h"

namespace Orsk::FileSystem {

CAtomicFileOutputStream::CAtomicFileOutputStream(const wxString& target, EReplace replace)
    : m_target(target)
{
    const std::string native = NativePath(target);
    // A path that is empty or ends in '/' names no file, so no temporary is made and the stream
    // starts in error.
    if (!native.empty() && native.back() != '/') {
        if (replace == REPLACE_ENTRY)
            m_destination.path = native;
        else
            m_destination = ResolveReplaceTarget(native);
        if (m_destination.writable)
            m_temporary = std::make_unique<CTemporaryFile>(m_destination.path, std::string());
    }
    if (!IsOk()) {
        m_temporary.reset();
        m_lasterror = wxSTREAM_WRITE_ERROR;
    }
}

// Defined here because unique_ptr needs the whole CTemporaryFile to delete it, and the header only
// declares that class.
CAtomicFileOutputStream::~CAtomicFileOutputStream() = default;

bool CAtomicFileOutputStream::IsOk() const
{
    return m_temporary && m_temporary->GetDescriptor() >= 0 && wxOutputStream::IsOk();
}

const std::string& CAtomicFileOutputStream::GetTemporaryPath() const
{
    // Static, since the function returns a reference that must outlive the call.
    static const std::string kNone;
    return m_temporary ? m_temporary->GetPath() : kNone;
}

int CAtomicFileOutputStream::GetDescriptor() const { return m_temporary ? m_temporary->GetDescriptor() : -1; }

bool CAtomicFileOutputStream::Commit(bool sync)
{
    if (!IsOk()) {
        Discard();
        return false;
    }
    // fsync reports write errors the kernel deferred (quota, network file systems) and keeps a
    // crash from leaving an empty file under the target's name after the rename.
    const bool committed = m_temporary->Commit(m_destination.path, sync, &m_destination);
    m_temporary.reset();
    if (!committed)
        m_lasterror = wxSTREAM_WRITE_ERROR;
    return committed;
}

bool CAtomicFileOutputStream::Truncate(wxFileOffset length)
{
    // ftruncate does not move the write position: after 100 bytes cut to 40, the next write still
    // lands at 100 and bytes 40 to 99 read as zeros, unless the caller seeks first.
    if (!IsOk() || length < 0 || ::ftruncate(m_temporary->GetDescriptor(), static_cast<off_t>(length)) != 0) {
        m_lasterror = wxSTREAM_WRITE_ERROR;
        return false;
    }
    return true;
}

void CAtomicFileOutputStream::Discard()
{
    if (!m_temporary)
        return;
    m_temporary.reset();
    // An error already set is kept; after a Commit this point is not reached, as m_temporary is
    // gone.
    if (m_lasterror == wxSTREAM_NO_ERROR)
        m_lasterror = wxSTREAM_WRITE_ERROR;
}

size_t CAtomicFileOutputStream::OnSysWrite(const void* buffer, size_t size)
{
    const size_t written = m_temporary ? m_temporary->Write(buffer, size) : 0;
    if (written < size)
        m_lasterror = wxSTREAM_WRITE_ERROR;
    return written;
}

wxFileOffset CAtomicFileOutputStream::OnSysSeek(wxFileOffset pos, wxSeekMode mode)
{
    if (!m_temporary || m_temporary->GetDescriptor() < 0)
        return wxInvalidOffset;
    const int whence = mode == wxFromStart ? SEEK_SET : mode == wxFromCurrent ? SEEK_CUR : SEEK_END;
    const off_t result = ::lseek(m_temporary->GetDescriptor(), static_cast<off_t>(pos), whence);
    return result < 0 ? wxInvalidOffset : static_cast<wxFileOffset>(result);
}

wxFileOffset CAtomicFileOutputStream::OnSysTell() const
{
    if (!m_temporary || m_temporary->GetDescriptor() < 0)
        return wxInvalidOffset;
    // Moving by 0 from the current position reports the offset without changing it.
    const off_t result = ::lseek(m_temporary->GetDescriptor(), 0, SEEK_CUR);
    return result < 0 ? wxInvalidOffset : static_cast<wxFileOffset>(result);
}

wxFileOffset CAtomicFileOutputStream::GetLength() const
{
    struct stat info {};
    if (!m_temporary || m_temporary->GetDescriptor() < 0 || ::fstat(m_temporary->GetDescriptor(), &info) != 0)
        return wxInvalidOffset;
    return static_cast<wxFileOffset>(info.st_size);
}

} // namespace Orsk::FileSystem
