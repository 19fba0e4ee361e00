/*
 * Holds the file manager's command entry points, the access to its cache settings and the step
 * that hands a finished plan to the working queue. The commands answer with fixed results and
 * leave the manager's state alone. Submit is where control passes on: it takes the entries out of
 * a plan, puts them into m_queue and starts that queue when none was running.
 */
#include "orsk/filemanager/filemanager.h"

#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/queue/entries.h"
#include "orsk/filemanager/queue/entryqueue.h"

// The file commands: their checks, the entries they plan and how a plan joins the working
// queue.

namespace Orsk::FileManager {

ICommand::EResult CFileManager::Download(const SDownloadTarget&, const CLocalFileCollection&, EReplace)
{
    return RESULT_NOT_IMPLEMENTED;
}

ICommand::EResult CFileManager::Upload(const Locations&, int, const wxString&) { return RESULT_NOT_IMPLEMENTED; }

ICommand::EResult CFileManager::UploadStream(const SFileLocation&, Stream::IOutput*) { return RESULT_NOT_IMPLEMENTED; }

ICommand::EResult CFileManager::Delete(const Locations&) { return RESULT_NOT_IMPLEMENTED; }

ICommand::EResult CFileManager::Swap(const Locations&, const Locations&) { return RESULT_NOT_IMPLEMENTED; }

ICommand::EResult CFileManager::Move(const Locations&, const Locations&) { return RESULT_NOT_IMPLEMENTED; }

ICommand::EResult CFileManager::Copy(const Locations&, const Locations&) { return RESULT_NOT_IMPLEMENTED; }

ICommand::EResult CFileManager::SetFileProps(int, const Locations&, const wxArrayString&, const std::vector<int32_t>&)
{
    return RESULT_NOT_IMPLEMENTED;
}

ICommand::EResult CFileManager::Convert(const Locations&) { return RESULT_NOT_IMPLEMENTED; }

ICommand::EResult CFileManager::Erase(int) { return RESULT_NOT_IMPLEMENTED; }

ICommand::EResult CFileManager::Format(int) { return RESULT_NOT_IMPLEMENTED; }

ICommand::EResult CFileManager::GetDependency(const Locations&) { return RESULT_NOT_IMPLEMENTED; }

ICommand::EResult CFileManager::SetDependency(const SFileLocation&, const std::vector<SDepSpec>&)
{
    return RESULT_NOT_IMPLEMENTED;
}

ICommand::EResult CFileManager::RefreshPartition(int) { return RESULT_NOT_IMPLEMENTED; }

// Shares RefreshPartition's path by passing a special partition number instead of looping here.
ICommand::EResult CFileManager::RefreshAllPartitions() { return RefreshPartition(kEveryListenedPartition); }

ICommand::EResult CFileManager::SetFocus(const SFileLocation&) { return RESULT_NOT_IMPLEMENTED; }

ICommand::EResult CFileManager::GetFocus(int) { return RESULT_NOT_IMPLEMENTED; }

bool CFileManager::BeginSnapshot() { return false; }

bool CFileManager::CommitSnapshot() { return false; }

bool CFileManager::RollbackSnapshot() { return false; }

bool CFileManager::CheckDownload(int, const CLocalFileCollection&, wxString&) { return false; }

ICommand::EResult CFileManager::CheckDownloadFiles(const CLocalFileCollection&, const SDownloadTarget&, wxString&)
{
    return RESULT_NOT_IMPLEMENTED;
}

SDownloadTarget CFileManager::NormalizeTarget(const SDownloadTarget& target) { return target; }

ICommand::EResult CFileManager::UploadBank(int, int, const wxString&, int) { return RESULT_NOT_IMPLEMENTED; }

// The folder and the maximum come from the stored settings, but the switch comes from
// m_cacheEnabled, the member that SetFileCacheSettings changes.
void CFileManager::GetFileCacheSettings(SFileCacheSettings& settings) const
{
    settings.folder = m_settings.cacheFolder;
    settings.enabled = m_cacheEnabled;
    settings.maximumMB = m_settings.cacheMaximumMB;
}

int CFileManager::SetFileCacheSettings(const SFileCacheSettings& settings)
{
    m_cacheEnabled = settings.enabled;
    return 1;
}

void CFileManager::ApplyPlannedEffects(const Queue::CEntryQueue&) {}

void CFileManager::ReportChangedPartitions() {}

// A plan joins a running queue inside the brackets of its partitions; otherwise it becomes
// a new working queue and starts.
void CFileManager::Submit(Queue::CEntryQueue& plan)
{
    // Asked once, so that the same answer decides both whether a queue is made and whether it is
    // started.
    const bool busy = IsBusy();
    // NewWorkingQueue destroys the previous queue and clears a pending abort request, so it must
    // not run while a queue is being worked on.
    if (!busy)
        NewWorkingQueue();
    m_queue->SetDownload(plan.IsDownload());
    // TakeFront moves the entries out in order, so the steps keep their sequence and the caller's
    // plan is empty afterwards.
    while (!plan.IsEmpty())
        m_queue->AddInBracket(plan.TakeFront());
    // The start comes last, when the new queue holds the complete plan. A running queue is not
    // started a second time.
    if (!busy)
        ExecuteQueue();
}

void CFileManager::RebuildReservedLocations() {}

} // namespace Orsk::FileManager
