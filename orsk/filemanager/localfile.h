#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include <wx/string.h>

#include "orsk/filestream/metadata.h"
#include "orsk/filestream/result.h"
#include "orsk/filesystem/file.h"

namespace Orsk::FileStream {
class CUlvoFileInputStreamBase;
}
namespace Orsk::Stream {
class IInput;
}

namespace Orsk::FileManager {

class CLocalFilePtr;

// One file on the computer taking part in an operation: the source of a download, the
// target of an upload, an entry of the file cache. Its metadata and input stream are opened
// on first use; between uses the operating-system file stays closed and the stream keeps its
// position. The result and text of the last failure stay for the caller's messages.
//
// A local file lives only behind CLocalFilePtr handles; the last handle deletes it. The
// handles may be copied and released on any thread; opening and reading belong to one
// thread at a time.
class CLocalFile : public FileSystem::CFile, public FileStream::ILazyCRC {
public:
    // A new, unopened file for a path that need not exist.
    static CLocalFilePtr Create(const wxString& path);
    // The one shared file with an empty path, standing in where no file is meant.
    static CLocalFilePtr Empty();

    CLocalFile(const CLocalFile&) = delete;
    CLocalFile& operator=(const CLocalFile&) = delete;
    ~CLocalFile() override;

    // The metadata, opening the file (without verification) the first time and closing its
    // operating-system file again. Never null. A failed open is not retried here; status
    // receives the result of the last open, resume or CRC computation. The record stays
    // valid until the file is destroyed, reopened by GetStream or cleared by Remove.
    FileStream::CMetaData* GetMetaData(FileStream::EResult* status = nullptr);
    // The input stream, resumed at its position. The file is opened anew when it has no
    // stream yet, or when verification is asked for and the file has not been verified;
    // status receives the result. The stream is the file's; do not hold it across Remove.
    Stream::IInput* GetStream(FileStream::EResult* status, bool skipVerify);
    // Closes the operating-system file and keeps the stream's position.
    FileStream::EResult CloseStream();
    // "Unable to open file <shown full name>: <reason>", with an update hint when the file's format is
    // newer than this program reads.
    wxString GetErrorMessage() const;

    // Where the user knows the file, for messages: the path set by SetShownPath (a file
    // unpacked from a bundle or an archive is named by its path inside it and that archive's
    // path, never by the temporary folder it lies in), else the full path.
    wxString GetShownPath() const;
    void SetShownPath(const wxString& path) { m_shownPath = path; }
    // The name the user knows the file by: its name without extension with the escapes of
    // its local file name read back ("Brass Stabs #1" for "Brass Stabs %231").
    wxString GetShownName() const;
    // The path set by SetShownPath, else the shown name with the extension.
    wxString GetShownFullName() const;
    // The sound-library item the user chose, where the file is one ("Warm Felt", whose file
    // is "Honky Tonk.upno"); empty for a file of the user's own.
    const wxString& GetItemName() const { return m_itemName; }
    void SetItemName(const wxString& name) { m_itemName = name; }

    FileStream::EResult GetStatus() const { return m_status; }
    bool IsVerified() const { return m_verified; }

    // Forgets stream and metadata, back to unopened; the next use reads the file afresh.
    // For a file whose content was replaced on disk, such as a rewritten container.
    void Reset();
    // Forgets stream and metadata, back to unopened, and deletes the file on disk.
    bool Remove() override;
    // Computes the CRC the metadata asks for while its CRC is unknown, reopening and closing
    // the operating-system file around it when it was closed.
    FileStream::EResult ComputeCRC(int32_t* crc) override;

private:
    friend class CLocalFilePtr;

    explicit CLocalFile(const wxString& path);

    void Open(bool skipVerify);
    FileStream::EResult ResumeStream();
    void AddReference();
    void Release();

    std::unique_ptr<FileStream::CMetaData> m_meta;
    // Declared after the metadata it points into, so it goes first.
    std::unique_ptr<FileStream::CUlvoFileInputStreamBase> m_stream;
    FileStream::EResult m_status;
    wxString m_error;
    wxString m_shownPath;
    wxString m_itemName;
    bool m_verified = false;
    std::atomic<int32_t> m_refCount{0};
    FileStream::ILazyCRC* m_streamHook = nullptr;
};

} // namespace Orsk::FileManager
