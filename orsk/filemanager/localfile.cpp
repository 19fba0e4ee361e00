#include "orsk/filemanager/localfile.h"

#include <wx/app.h>

#include "orsk/filemanager/localfileptr.h"
#include "orsk/filemanager/util/filenames/namechecks.h"
#include "orsk/filestream/nocrchook.h"
#include "orsk/filestream/iconvert.h"
#include "orsk/filestream/openinputstream.h"
#include "orsk/filestream/result.h"
#include "orsk/filestream/ulvofileinputstreambase.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/webaddress.h"

namespace Orsk::FileManager {

using FileStream::CMetaData;
using FileStream::EResult;

namespace {

const wxString& NoError()
{
    static const wxString text = wxS("No error");
    return text;
}

// Maps a file's stored bank and location to the connected model. After a refused
// connection there is no model, and the stored place is kept.
FileStream::IConvert& ModelConverter()
{
    Product::CProductBase* product = Product::GetProduct();
    return product ? product->GetConvert() : FileStream::IConvert::GetDefault();
}

wxString ApplicationName()
{
    // The running application may be a console one (the command-line tools, the tests).
    const wxAppConsole* app = wxAppConsole::GetInstance();
    return app ? app->GetAppDisplayName() : wxString(wxS("Sorvel"));
}

} // namespace

CLocalFile::CLocalFile(const wxString& path)
    : FileSystem::CFile(path), m_status(FileStream::FS_ERROR), m_error(NoError())
{
}

CLocalFile::~CLocalFile() = default;

CLocalFilePtr CLocalFile::Create(const wxString& path)
{
    auto* file = new CLocalFile(path);
    file->AddReference();
    return CLocalFilePtr(file);
}

CLocalFilePtr CLocalFile::Empty()
{
    // The object keeps one reference of its own, so releasing every handle never deletes
    // it; it goes at process exit like any static.
    static CLocalFile* const empty = [] {
        static CLocalFile object{wxString()};
        object.AddReference();
        return &object;
    }();
    empty->AddReference();
    return CLocalFilePtr(empty);
}

void CLocalFile::AddReference()
{
    m_refCount.fetch_add(1, std::memory_order_relaxed);
}

void CLocalFile::Release()
{
    if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete this;
    }
}

// The handle's counting lives beside the file's: each reaches into the other.
CLocalFilePtr::CLocalFilePtr() : CLocalFilePtr(CLocalFile::Empty()) {}

CLocalFilePtr::CLocalFilePtr(const CLocalFilePtr& other) : m_file(other.m_file)
{
    m_file->AddReference();
}

CLocalFilePtr& CLocalFilePtr::operator=(const CLocalFilePtr& other)
{
    // Counting the new file first makes assigning a handle to itself harmless.
    other.m_file->AddReference();
    m_file->Release();
    m_file = other.m_file;
    return *this;
}

CLocalFilePtr::~CLocalFilePtr()
{
    m_file->Release();
}

bool CLocalFilePtr::IsShared() const
{
    return m_file->m_refCount.load() > 1;
}

void CLocalFile::Open(bool skipVerify)
{
    // The stream points into the metadata, so it goes first.
    m_stream.reset();
    m_streamHook = nullptr;
    m_error = NoError();
    m_meta = std::make_unique<CMetaData>();
    m_status = FileStream::OpenInputStream(GetFullPath(), m_stream, m_meta.get(), ModelConverter(),
                                           skipVerify);
    if (m_status != FileStream::FS_SUCCESS) {
        m_error = FileStream::GetResultText(m_status);
        return;
    }
    if (skipVerify) {
        // The CRC is computed on demand through this file, which reopens the OS file first.
        m_streamHook = m_meta->GetHook();
        m_meta->SetHook(this);
    } else {
        // Verifying stored the container's CRC; nothing is left to compute.
        m_verified = true;
        m_meta->SetHook(nullptr);
    }
}

FileStream::EResult CLocalFile::ResumeStream()
{
    if (!m_stream || m_stream->IsFileOpen() || m_status != FileStream::FS_SUCCESS) {
        return m_status;
    }
    m_status = m_stream->Resume();
    if (m_status != FileStream::FS_SUCCESS) {
        m_error = FileStream::GetResultText(m_status);
    }
    return m_status;
}

CMetaData* CLocalFile::GetMetaData(FileStream::EResult* status)
{
    if (!m_meta) {
        Open(true);
        // Only a read-only file is closed here: a failure to close it loses nothing, and
        // the next resume opens it afresh.
        CloseStream();
    }
    if (status) {
        *status = m_status;
    }
    return m_meta.get();
}

Stream::IInput* CLocalFile::GetStream(FileStream::EResult* status, bool skipVerify)
{
    if (!m_stream || (!skipVerify && !m_verified)) {
        Open(skipVerify);
    }
    ResumeStream();
    if (status) {
        *status = m_status;
    }
    return m_stream.get();
}

FileStream::EResult CLocalFile::CloseStream()
{
    if (!m_stream || !m_stream->IsFileOpen()) {
        return FileStream::FS_SUCCESS;
    }
    return m_stream->Suspend();
}

wxString CLocalFile::GetShownPath() const { return m_shownPath.empty() ? GetFullPath() : m_shownPath; }

wxString CLocalFile::GetShownName() const { return Util::DownloadName(GetName(), false); }

wxString CLocalFile::GetShownFullName() const
{
    return m_shownPath.empty() ? Util::ShownEntryPath(GetFullName()) : m_shownPath;
}

wxString CLocalFile::GetErrorMessage() const
{
    wxString message = wxS("Unable to open file ") + GetShownFullName() + wxS(": ") + m_error;
    if (m_status == FileStream::FS_UNSUPPORTED_VERSION) {
        message += wxS("\n\nPlease make sure that you are running the latest version of ") +
                   ApplicationName() + wxS(", and try again.\n\nSoftware updates are found at ") +
                   Product::GetMakerWebAddress() + wxS(".");
    }
    return message;
}

void CLocalFile::Reset()
{
    m_stream.reset();
    m_meta.reset();
    m_streamHook = nullptr;
    m_status = FileStream::FS_ERROR;
    m_error = NoError();
    m_verified = false;
}

bool CLocalFile::Remove()
{
    Reset();
    return FileSystem::CFile::Remove();
}

FileStream::EResult CLocalFile::ComputeCRC(int32_t* crc)
{
    *crc = CMetaData::kUnknown;
    const bool wasOpen = m_stream && m_stream->IsFileOpen();
    const FileStream::EResult resumed = ResumeStream();
    if (resumed != FileStream::FS_SUCCESS) {
        return resumed;
    }
    FileStream::ILazyCRC& hook =
        m_streamHook ? *m_streamHook : FileStream::CNoCRCHook::Get();
    m_status = hook.ComputeCRC(crc);
    if (m_status == FileStream::FS_SUCCESS) {
        m_verified = true;
    } else {
        m_error = FileStream::GetResultText(m_status);
    }
    if (!wasOpen) {
        CloseStream();
    }
    return m_status;
}

} // namespace Orsk::FileManager
