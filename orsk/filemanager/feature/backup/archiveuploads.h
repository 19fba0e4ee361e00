#pragma once

#include <map>
#include <memory>

#include <wx/string.h>

#include "orsk/filemanager/iuploadsink.h"
#include "orsk/protocol/filetransfer/filelocation.h"
#include "orsk/zip/zipwriter.h"

namespace Orsk::FileManager::Feature {

// The archive a backup writes while it fetches: each fetched file goes as its container
// straight into an entry named beforehand for its place. The archive is put in place by
// Commit only; Close (or a new Start) throws away one that was not.
class CArchiveUploads : public IUploadSink {
public:
    using SFileLocation = Protocol::FileTransfer::SFileLocation;

    ~CArchiveUploads() override;

    // Begins a new archive that will replace archivePath; false (see GetError) when it cannot.
    bool Start(const wxString& archivePath);
    // The entry name ("/" between folders) the file at location is written under.
    void SetEntryName(const SFileLocation& location, const wxString& name) { m_names[location] = name; }

    // The archive being written; null between runs.
    Zip::CZipWriter* GetWriter() const { return m_writer.get(); }
    wxString GetError() const;
    // Drops an archive not committed; streams still open fail from now on.
    void Close();

    // IUploadSink
    std::unique_ptr<Stream::IOutput> OpenUpload(const SFileLocation& location, FileStream::CMetaData* record) override;

private:
    std::shared_ptr<Zip::CZipWriter> m_writer;
    std::map<SFileLocation, wxString> m_names;
    wxString m_startError;
};

} // namespace Orsk::FileManager::Feature
