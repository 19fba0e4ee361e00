/*
 * Wraps a toolkit file stream so that reads, seeks and lengths go through a few shared helpers,
 * used alike by the public interface and by the raw view given to header readers. Both views
 * therefore move one file position and report one last-read count. Suspend notes the position and
 * drops the stream object; Resume makes a new one and seeks back.
 */
#include "orsk/filestream/ulvofileinputstreambase.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/wfstream.h>

#include "orsk/filestream/metadata.h"

namespace Orsk::FileStream {

namespace {

// Failures are reported through result codes; the toolkit's own log stays quiet.
std::unique_ptr<wxFFileInputStream> OpenForReading(const wxString& path)
{
    // Logging is silenced only while this object lives, so the file has to be opened within this
    // function.
    wxLogNull quiet;
    return std::make_unique<wxFFileInputStream>(path, "rb");
}

} // namespace

CUlvoFileInputStreamBase::CUlvoFileInputStreamBase(const wxString& path, CMetaData* meta)
    : CUlvoFileStreamBase(path), m_file(OpenForReading(path)), m_meta(meta)
{
    // Opened or not: the derived constructor looks at the file and sets the verdict.
    SetResult(FS_SUCCESS);
}

CUlvoFileInputStreamBase::~CUlvoFileInputStreamBase() = default;

Stream::IInput& CUlvoFileInputStreamBase::CRawView::Read(void* buffer, size_t n)
{
    m_owner.FileRead(buffer, n);
    return *this;
}

bool CUlvoFileInputStreamBase::IsOk() const { return FileOk() && GetResult() == FS_SUCCESS; }

Stream::IInput& CUlvoFileInputStreamBase::Read(void* buffer, size_t n)
{
    FileRead(buffer, n);
    return *this;
}

int64_t CUlvoFileInputStreamBase::Seek(int64_t position) { return FileSeek(position); }

int64_t CUlvoFileInputStreamBase::Tell() const { return FileTell(); }

int64_t CUlvoFileInputStreamBase::GetLength() const { return FileLength(); }

EResult CUlvoFileInputStreamBase::Suspend()
{
    if (!m_file)
        return FS_SUCCESS;
    if (!Opened()) {
        m_file.reset();
        return FS_SUCCESS;
    }
    // Taken before closing, since a closed file has no position to ask for.
    m_suspendedAt = m_file->TellI();
    // Closed explicitly, because a destructor could not report a failed close; the stream object
    // goes either way.
    const bool closed = m_file->GetFile()->Close();
    m_file.reset();
    return closed ? FS_SUCCESS : FS_STREAM_CLOSE_ERROR;
}

EResult CUlvoFileInputStreamBase::Resume()
{
    if (m_file)
        return FS_SUCCESS;
    auto file = OpenForReading(GetPath());
    if (!file->IsOk())
        return FS_STREAM_OPEN_ERROR;
    // Only a stream that opened is kept, so after a failed open the object is still suspended and
    // Resume can be tried again.
    m_file = std::move(file);
    if (m_file->SeekI(m_suspendedAt, wxFromStart) != m_suspendedAt)
        return FS_STREAM_SEEK_ERROR;
    return FS_SUCCESS;
}

bool CUlvoFileInputStreamBase::IsFileOpen() const { return m_file != nullptr; }

EResult CUlvoFileInputStreamBase::GetReadResult() const
{
    // A recorded failure outranks the stream's own state, and a suspended file has no stream to
    // ask.
    if (GetResult() != FS_SUCCESS || !m_file)
        return GetResult();
    switch (m_file->GetLastError()) {
    case wxSTREAM_NO_ERROR: return FS_SUCCESS;
    case wxSTREAM_EOF: return FS_STREAM_EOF_ERROR;
    case wxSTREAM_READ_ERROR: return FS_STREAM_READ_ERROR;
    default: return FS_ERROR;
    }
}

wxFFileInputStream* CUlvoFileInputStreamBase::Opened() const
{
    // The stream object exists even when its open failed, so a non-null pointer alone proves
    // nothing.
    return m_file && m_file->GetFile()->IsOpened() ? m_file.get() : nullptr;
}

bool CUlvoFileInputStreamBase::FileOk() const { return Opened() && m_file->IsOk(); }

size_t CUlvoFileInputStreamBase::FileRead(void* buffer, size_t n)
{
    // A read of 0 bytes, or without an open file, sets the count to 0, so that LastRead does not
    // show an older one.
    m_lastRead = Opened() && n > 0 ? m_file->Read(buffer, n).LastRead() : 0;
    return m_lastRead;
}

int64_t CUlvoFileInputStreamBase::FileSeek(int64_t position)
{
    if (!Opened() || position < 0)
        return -1;
    return m_file->SeekI(position, wxFromStart);
}

int64_t CUlvoFileInputStreamBase::FileTell() const
{
    // While suspended, the kept position is the answer, the same as before Suspend.
    if (!m_file)
        return m_suspendedAt;
    return Opened() ? m_file->TellI() : -1;
}

int64_t CUlvoFileInputStreamBase::FileLength() const { return Opened() ? m_file->GetLength() : -1; }

void CUlvoFileInputStreamBase::FillNameAndTime()
{
    wxLogNull quiet;
    const wxFileName name(GetPath());
    m_meta->SetName(name.GetName());
    m_meta->SetTime(name.GetModificationTime());
}

} // namespace Orsk::FileStream
