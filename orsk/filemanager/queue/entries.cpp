#include "orsk/filemanager/queue/entries.h"

#include "orsk/filemanager/localfile.h"
#include "orsk/stream/ioutput.h"

namespace Orsk::FileManager::Queue {

CDownload::~CDownload() { m_file->CloseStream(); }

// The stream goes first: it holds the temporary file open.
CUploadTempFile::~CUploadTempFile()
{
    m_stream.reset();
    if (m_file->Exists())
        m_file->Remove();
}

void CUploadTempFile::SetStream(std::unique_ptr<Stream::IOutput> stream) { m_stream = std::move(stream); }

} // namespace Orsk::FileManager::Queue
