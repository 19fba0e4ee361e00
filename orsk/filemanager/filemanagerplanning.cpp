#include "orsk/filemanager/filemanager.h"

#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/queue/entries.h"
#include "orsk/filemanager/queue/entryqueue.h"

// Download planning: where each file goes, what it replaces, whether the partition has room.

namespace Orsk::FileManager {

bool CFileManager::FindFreeLocation(int, int32_t&, int32_t&, int32_t, int32_t, const Queue::CEntryQueue&,
                                    const Queue::CEntryQueue&, bool)
{
    return false;
}

ICommand::EResult CFileManager::CheckFreeSpace(int, uint32_t, uint32_t, uint32_t&, wxString&)
{
    return RESULT_NOT_IMPLEMENTED;
}

ICommand::EResult CFileManager::PlanOneDownload(const SDownloadTarget&, const CLocalFilePtr&,
                                                std::unique_ptr<Queue::CEntry>&, bool, wxString&,
                                                const Queue::CEntryQueue&, const Queue::CEntryQueue&)
{
    return RESULT_NOT_IMPLEMENTED;
}

ICommand::EResult CFileManager::PlanDownload(const SDownloadTarget&, const CLocalFileCollection&, EReplace,
                                             Queue::CEntryQueue&)
{
    return RESULT_NOT_IMPLEMENTED;
}

ICommand::EResult CFileManager::DownloadBank(const CLocalFileCollection&, int, int) { return RESULT_NOT_IMPLEMENTED; }

} // namespace Orsk::FileManager
