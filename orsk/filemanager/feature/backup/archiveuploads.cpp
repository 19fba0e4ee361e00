#include "orsk/filemanager/feature/backup/archiveuploads.h"

#include "orsk/filemanager/feature/backup/archiveentryfile.h"
#include "orsk/filestream/binfileoutputstream.h"

namespace Orsk::FileManager::Feature {

namespace {

// Fetched files carry the header with the CRC-32 of their payload, as fetched files on disk do.
constexpr int kHeaderVersion = 1;

} // namespace

CArchiveUploads::~CArchiveUploads() { Close(); }

bool CArchiveUploads::Start(const wxString& archivePath)
{
    Close();
    m_writer = std::make_shared<Zip::CZipWriter>(archivePath);
    if (m_writer->IsOk())
        return true;
    m_startError = m_writer->GetError();
    m_writer.reset();
    return false;
}

wxString CArchiveUploads::GetError() const { return m_writer ? m_writer->GetError() : m_startError; }

void CArchiveUploads::Close()
{
    // A stream the session still holds keeps the writer alive, but not its temporary file.
    if (m_writer && m_writer->IsOk())
        m_writer->Abandon();
    m_writer.reset();
    m_names.clear();
}

std::unique_ptr<Stream::IOutput> CArchiveUploads::OpenUpload(const SFileLocation& location,
                                                             FileStream::CMetaData* record)
{
    const auto named = m_names.find(location);
    if (!m_writer || named == m_names.end())
        return nullptr;
    return std::make_unique<FileStream::CBINFileOutputStream>(
        std::make_unique<CArchiveEntryFile>(m_writer, named->second), named->second, record, kHeaderVersion);
}

} // namespace Orsk::FileManager::Feature
