/*
 * Opens each unpacked file on a worker thread, gathers its metadata and recorded place in a map,
 * and hands the map to the member once that thread has ended; lookups then search it by path.
 */
#include "orsk/filemanager/feature/restore/archivedheaders.h"

#include <thread>
#include <utility>

#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/util/filenames/containerrewrite.h"

namespace Orsk::FileManager::Feature {

void CArchivedHeaders::Read(const wxArrayString& paths)
{
    std::map<wxString, SHeader> headers;
    // The local files are opened on the worker alone, and used here only once it has ended.
    std::thread worker([&] {
        for (const wxString& path : paths) {
            SHeader header{CLocalFile::Create(path), std::nullopt};
            header.file->GetMetaData();
            int bank = -1;
            int location = -1;
            if (Util::ReadContainerPlace(path, &bank, &location))
                header.place = std::make_pair(bank, location);
            // A path listed twice keeps the header read first.
            headers.emplace(path, std::move(header));
        }
    });
    worker.join();
    // The old map's entries die here, so pointers Find gave before this call must no longer be
    // used.
    m_headers = std::move(headers);
}

const CArchivedHeaders::SHeader* CArchivedHeaders::Find(const wxString& path) const
{
    const auto found = m_headers.find(path);
    return found == m_headers.end() ? nullptr : &found->second;
}

} // namespace Orsk::FileManager::Feature
