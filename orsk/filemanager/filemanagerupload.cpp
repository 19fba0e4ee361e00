#include "orsk/filemanager/filemanager.h"

#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/queue/entries.h"

// Uploads into local files: their completion, their final names, and uploads served from
// the file cache.

namespace Orsk::FileManager {

void CFileManager::OnUploadCompleted(int, const SFileLocation&, double, const wxString&) {}

void CFileManager::OnCacheCopyFinished(bool) {}

} // namespace Orsk::FileManager
