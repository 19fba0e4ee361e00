#include <wx/filename.h>

#include "orsk/filemanager/filemanager.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/downloadchecks.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/protocolmanager/featurehandler.h"
#include "orsk/protocolmanager/ftentries.h"
#include "orsk/protocolmanager/icallback.h"
#include "orsk/protocolmanager/manager.h"
#include "orsk/protocolmanager/notifyer.h"
#include "orsk/protocolmanager/requestqueue.h"
#include "orsk/protocolmanager/uientries.h"
#include "orsk/uimanager/uimanager.h"

// The file commands: each one runs at once inside the current work, or is queued between
// the instrument display's brackets and run by the session's queue runner.

namespace Orsk::ProtocolManager {

using FileManager::CLocalFileCollection;
using FileManager::SDownloadTarget;

namespace {

const wxString kNoErrorDetail = wxS("No detailed error information available (USB::CManager).");
const wxString kNotReady = wxS("Instrument is not ready");

} // namespace

void CManager::ResetErrorDetail() { m_errorDetail = kNoErrorDetail; }

bool CManager::RunsSynchronously()
{
    return m_state != STATE_IDLE || IsSnapshotActive();
}

void CManager::NoteDownloadPartition(const CQueueEntry& entry)
{
    const auto* request = dynamic_cast<const CFTReqBase*>(&entry);
    if (!request || !request->IsDownload() || request->GetPartition() < 0)
        return;
    const auto partition = static_cast<unsigned>(request->GetPartition());
    if (std::find(m_downloadPartitions.begin(), m_downloadPartitions.end(), partition) == m_downloadPartitions.end())
        m_downloadPartitions.push_back(partition);
}

CManager::EResult CManager::Post(std::unique_ptr<CQueueEntry> entry, bool synchronous)
{
    if (!IsReady())
        return FileManager::ICommand::RESULT_NOT_CONNECTED;
    if (synchronous) {
        NoteDownloadPartition(*entry);
        if (entry->Execute() != 0)
            m_errorDetail = entry->GetDetail();
        const auto* request = dynamic_cast<const CFTBaseQueueEntry*>(entry.get());
        return request ? static_cast<EResult>(request->GetResult()) : FileManager::ICommand::RESULT_GENERIC_ERROR;
    }
    const CQueueEntry& posted = *entry;
    auto queue = std::make_unique<CRequestQueue>();
    if (HasOption(OPTION_DISPLAY))
        queue->PushBack(std::make_unique<CUIReqBegin>(m_display.get()));
    queue->PushBack(std::move(entry));
    if (HasOption(OPTION_DISPLAY))
        queue->PushBack(std::make_unique<CUIReqEnd>(m_display.get()));
    // Noted before the queue runs: it may end inside RunQueue and take the entry with it.
    NoteDownloadPartition(posted);
    m_state = STATE_BUSY;
    RunQueue(std::move(queue));
    return FileManager::ICommand::RESULT_SUCCESS;
}

CManager::EResult CManager::PostConditional(std::unique_ptr<CQueueEntry> entry)
{
    return Post(std::move(entry), RunsSynchronously());
}

CManager::EResult CManager::PostQueued(std::unique_ptr<CQueueEntry> entry, bool setDetail)
{
    if (m_state != STATE_IDLE) {
        if (setDetail)
            m_errorDetail = kNotReady;
        return FileManager::ICommand::RESULT_NOT_READY;
    }
    return Post(std::move(entry), false);
}

// --- ICommand -------------------------------------------------------------------------------

CManager::EResult CManager::AddCallback(int partition, FileManager::ICallback* callback)
{
    if (!m_notifyer)
        return FileManager::ICommand::RESULT_SUCCESS;
    const EResult added = m_notifyer->AddListener(static_cast<unsigned>(partition), callback);
    if (added == FileManager::ICommand::RESULT_SUCCESS && m_notifyer->GetListenerCount(static_cast<unsigned>(partition)) == 1 &&
        m_fileManager)
        m_fileManager->AddCallback(partition, this);
    return added;
}

CManager::EResult CManager::DownloadFiles(const SDownloadTarget& target, const CLocalFileCollection& files,
                                          EReplace replace)
{
    ResetErrorDetail();
    CLocalFileCollection sorted = files;
    sorted.Sort(CLocalFileCollection::SORT_BY_LOCATION);
    return Download(m_fileManager ? m_fileManager->NormalizeTarget(target) : target, sorted, replace);
}

CManager::EResult CManager::Download(const SDownloadTarget& target, const CLocalFileCollection& files,
                                     EReplace replace)
{
    ResetErrorDetail();
    if (!m_fileManager)
        return FileManager::ICommand::RESULT_NOT_CONNECTED;
    const bool synchronous = RunsSynchronously();
    if (!synchronous)
        m_callback->SetStatusText("Preparing download..", ProtocolManager::ICallback::kActivityField);
    wxString text;
    if (const EResult checked = m_fileManager->CheckDownloadFiles(files, target, text); checked != FileManager::ICommand::RESULT_SUCCESS) {
        m_errorDetail = text;
        return checked;
    }
    return Post(std::make_unique<CFTReqDownload>(m_fileManager.get(), target, files, replace), synchronous);
}

CManager::EResult CManager::Upload(const Locations& locations, int folderMode, const wxString& folder)
{
    ResetErrorDetail();
    if (locations.empty()) {
        m_errorDetail = "Internal Error: Nothing to upload.";
        return FileManager::ICommand::RESULT_ARGUMENT_ERROR;
    }
    if (!m_featureHandler->IsAnyActive())
        SetWorkingFolder(folder);
    return PostConditional(std::make_unique<CFTReqUpload>(m_fileManager.get(), locations, folder, folderMode));
}

CManager::EResult CManager::UploadStream(const SFileLocation& location, Stream::IOutput* stream)
{
    ResetErrorDetail();
    return PostQueued(std::make_unique<CFTReqUploadStream>(m_fileManager.get(), location, stream), true);
}

CManager::EResult CManager::Delete(const Locations& locations)
{
    ResetErrorDetail();
    return PostConditional(std::make_unique<CFTReqDelete>(m_fileManager.get(), locations));
}

// A file of a bank-locked partition may not leave its bank.
bool CManager::MayMove(const Locations& sources, const Locations& targets)
{
    if (!m_fileManager || sources.empty() || sources.size() != targets.size())
        return true;
    wxString message;
    if (FileManager::Util::CheckMoveAllowed(*this, sources, targets, message))
        return true;
    m_errorDetail = message;
    return false;
}

CManager::EResult CManager::Swap(const Locations& first, const Locations& second)
{
    ResetErrorDetail();
    if (!MayMove(first, second))
        return FileManager::ICommand::RESULT_NOT_ALLOWED;
    return PostConditional(std::make_unique<CFTReqSwap>(m_fileManager.get(), first, second));
}

CManager::EResult CManager::Move(const Locations& sources, const Locations& destinations)
{
    ResetErrorDetail();
    if (!MayMove(sources, destinations))
        return FileManager::ICommand::RESULT_NOT_ALLOWED;
    return PostConditional(std::make_unique<CFTReqMove>(m_fileManager.get(), sources, destinations));
}

CManager::EResult CManager::Copy(const Locations& sources, const Locations& destinations)
{
    ResetErrorDetail();
    return PostQueued(std::make_unique<CFTReqCopy>(m_fileManager.get(), sources, destinations), true);
}

CManager::EResult CManager::SetFileProps(int what, const Locations& locations, const wxArrayString& names,
                                         const std::vector<int32_t>& categories)
{
    return PostConditional(
        std::make_unique<CFTReqSetFileProps>(m_fileManager.get(), what, locations, names, categories));
}

CManager::EResult CManager::Convert(const Locations& locations)
{
    ResetErrorDetail();
    return PostConditional(std::make_unique<CFTReqConvert>(m_fileManager.get(), locations));
}

CManager::EResult CManager::Erase(int partition)
{
    return PostQueued(std::make_unique<CFTReqErase>(m_fileManager.get(), partition), false);
}

CManager::EResult CManager::Format(int partition)
{
    return PostQueued(std::make_unique<CFTReqFormat>(m_fileManager.get(), partition), false);
}

CManager::EResult CManager::GetDependency(const Locations& locations)
{
    ResetErrorDetail();
    return PostConditional(std::make_unique<CFTReqGetDependency>(m_fileManager.get(), locations));
}

CManager::EResult CManager::SetDependency(const SFileLocation& location, const std::vector<SDepSpec>& dependencies)
{
    ResetErrorDetail();
    return PostConditional(std::make_unique<CFTReqSetDependency>(m_fileManager.get(), location, dependencies));
}

CManager::EResult CManager::RefreshPartition(int partition)
{
    return PostQueued(std::make_unique<CFTReqPartitionState>(m_fileManager.get(), partition), false);
}

wxString CManager::GetResultText(EResult result)
{
    return m_fileManager ? m_fileManager->GetResultText(result) : wxString("Not connected");
}

CManager::EResult CManager::SetFocus(const SFileLocation& location)
{
    ResetErrorDetail();
    return PostQueued(std::make_unique<CFTReqSetFocus>(m_fileManager.get(), location), true);
}

CManager::EResult CManager::GetFocus(int partition)
{
    ResetErrorDetail();
    return PostQueued(std::make_unique<CFTReqGetFocus>(m_fileManager.get(), partition), true);
}

wxString CManager::GetErrorDetail() { return m_errorDetail; }

// --- ICommandEx -----------------------------------------------------------------------------

bool CManager::IsReady() { return m_fileManager && m_fileManager->IsReady(); }

int CManager::GetPartitionCount() { return m_fileManager ? m_fileManager->GetPartitionCount() : 0; }

wxString CManager::GetSubFolderName(int mode, int partition, int bank)
{
    return m_fileManager ? m_fileManager->GetSubFolderName(mode, partition, bank) : wxString();
}

wxString CManager::GetWorkingFolder() { return m_workingFolder; }

// Folders of the system's and the program's own data are never taken as the user's.
void CManager::SetWorkingFolder(const wxString& folder)
{
    if (folder.empty() || !wxFileName::DirExists(folder))
        return;
    for (const wxString& excluded :
         {FileSystem::GetTempDir(), FileSystem::GetUserDataDir(), FileSystem::GetUserLocalDataDir()})
        if (FileSystem::IsSameOrInside(folder, excluded))
            return;
    m_workingFolder = folder;
    if (m_fileManager)
        m_fileManager->SetWorkingFolder(folder);
}

const FileManager::CPartition* CManager::GetPartition(int index) const
{
    return m_fileManager ? static_cast<const FileManager::CFileManager&>(*m_fileManager).GetPartition(index)
                         : nullptr;
}

FileManager::CPartition* CManager::GetPartition(int index)
{
    return m_fileManager ? m_fileManager->GetPartition(index) : nullptr;
}

CManager::EResult CManager::RefreshAllPartitions()
{
    return PostQueued(std::make_unique<CFTReqPartStates>(m_fileManager.get()), false);
}

bool CManager::IsOperationSupported(int operation)
{
    return m_fileManager && m_fileManager->IsOperationSupported(operation);
}

bool CManager::IsSnapshotActive() { return m_fileManager && m_fileManager->IsSnapshotActive(); }

bool CManager::BeginSnapshot() { return m_fileManager && m_fileManager->BeginSnapshot(); }

bool CManager::CommitSnapshot()
{
    return Post(std::make_unique<CFTQueuePost>(m_fileManager.get()), false) == FileManager::ICommand::RESULT_SUCCESS;
}

bool CManager::RollbackSnapshot() { return m_fileManager && m_fileManager->RollbackSnapshot(); }

bool CManager::CheckDownload(int partition, const CLocalFileCollection& files, wxString& text)
{
    return m_fileManager && m_fileManager->CheckDownload(partition, files, text);
}

CManager::EResult CManager::DownloadBank(const CLocalFileCollection& files, int partition, int bank)
{
    ResetErrorDetail();
    if (!m_fileManager)
        return FileManager::ICommand::RESULT_NOT_CONNECTED;
    if (RunsSynchronously()) {
        m_errorDetail = kNotReady;
        return FileManager::ICommand::RESULT_NOT_READY;
    }
    m_callback->SetStatusText("Preparing bank download...", ProtocolManager::ICallback::kActivityField);
    wxString text;
    const SDownloadTarget target{SFileLocation(partition, bank, -1)};
    if (const EResult checked = m_fileManager->CheckDownloadFiles(files, target, text); checked != FileManager::ICommand::RESULT_SUCCESS) {
        m_errorDetail = text;
        return checked;
    }
    return Post(std::make_unique<CFTReqDownloadBank>(m_fileManager.get(), partition, bank, files), false);
}

} // namespace Orsk::ProtocolManager
