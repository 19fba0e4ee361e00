/*
 * Turns file operations on the instrument into request entries and carries each one out. Most
 * commands reset the error detail, check their arguments and end in Post, either through
 * PostConditional, which executes the request in place while other work or a snapshot is under
 * way, or through PostQueued, which refuses unless the session is idle. Downloads take a longer
 * path first: to a feature or another partition, through the file manager's check and a comparison
 * with what the instrument holds. The methods share m_state, m_errorDetail, m_workingFolder and
 * m_bankPlaces, so the order in which they touch them matters.
 */
#include <wx/dir.h>
#include <wx/filename.h>

#include "orsk/filesession/filemanager.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/transfercheck/downloadchecks.h"
#include "orsk/transfercheck/filecompare.h"
#include "orsk/transfercheck/modelpartition.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/prompt/cancellingprompt.h"
#include "orsk/widgetrecords/sfilefilter.h"
#include "orsk/featurehandler/featurehandler.h"
#include "orsk/requestqueue/ftentries.h"
#include "orsk/protocolmanager/icallback.h"
#include "orsk/progress/iprogress.h"
#include "orsk/protocolmanager/manager.h"
#include "orsk/notify/notifyer.h"
#include "orsk/requestqueue/requestqueue.h"
#include "orsk/requestqueue/uientries.h"
#include "orsk/uimanager/uimanager.h"
#include "programconverter/service/programconverter.h"

// The file commands: each one runs at once inside the current work, or is queued between
// the instrument display's brackets and run by the session's queue runner.

namespace Orsk::ProtocolManager {

using FileManager::CLocalFileCollection;
using FileManager::SDownloadTarget;

namespace {

// Put in place by ResetErrorDetail when a command begins, so that a text left by an earlier
// command is not read as the reason for the present failure.
const wxString kNoErrorDetail = wxS("No detailed error information available.");
const wxString kNotReady = wxS("Instrument is not ready");

// A folder that cannot be opened counts as holding nothing, and IsOpened is tested first because
// the other two queries need an opened folder. Subfolders count as much as files, since UploadBank
// removes the whole tree.
bool HoldsAnything(const wxString& folder)
{
    const wxDir dir(folder);
    return dir.IsOpened() && (dir.HasFiles() || dir.HasSubDirs());
}

// What the partition is asked to take of a folder for the bank download. Its dialog
// converts the programs of older models before anything is sent, so a program that becomes
// a kind the partition takes is no reason to refuse the folder.
CLocalFileCollection AsBankDownloadSendsThem(const Product::SPartition& model, const CLocalFileCollection& files)
{
    const programConverter::CProgramConverter& converter = programConverter::CProgramConverter::GetInstance();
    const int productId = Product::GetProductId();
    // Collects what still has to be judged: a file whose converted kind the partition takes is
    // left out, and the others go in under their own extension. When every file converts to an
    // accepted kind, the collection stays empty.
    CLocalFileCollection checked;
    for (const FileManager::CLocalFilePtr& file : files) {
        // An empty extension is read as no conversion for this product, so such a file stays in
        // the check. A partition that accepts any kind is not asked about the converted extension.
        const wxString converted = converter.GetTargetExtension(productId, file->GetExt());
        const bool taken = !converted.empty() && (model.GetFlags().acceptsAnyKind ||
                                                  model.CheckExtension(converted) == Product::SPartition::CHECK_ACCEPTED);
        if (!taken)
            checked.Add(file);
    }
    return checked;
}

} // namespace

void CManager::ResetErrorDetail() { m_errorDetail = kNoErrorDetail; }

// Work under way or an open snapshot makes a further request part of it, to be executed in place.
// That is why commands posted through PostConditional are not refused while the session is busy.
bool CManager::RunsSynchronously()
{
    return m_state != STATE_IDLE || IsSnapshotActive();
}

// Lists a partition once however many downloads go to it: two requests for partition 2 leave a
// single 2. Entries that are no file requests, are no downloads or carry a negative partition are
// passed over. The sign is tested before the cast, because -1 would turn into a huge unsigned
// index.
void CManager::NoteDownloadPartition(const CQueueEntry& entry)
{
    const auto* request = dynamic_cast<const CFTReqBase*>(&entry);
    if (!request || !request->IsDownload() || request->GetPartition() < 0)
        return;
    const auto partition = static_cast<unsigned>(request->GetPartition());
    if (std::find(m_downloadPartitions.begin(), m_downloadPartitions.end(), partition) == m_downloadPartitions.end())
        m_downloadPartitions.push_back(partition);
}

// With synchronous set, the entry is executed here, destroyed on return, and the result is the
// request's own. Otherwise RESULT_SUCCESS says that the request was queued, not that the
// instrument has carried it out; its outcome comes later through the queue. The caller decides on
// the mode beforehand.
CManager::EResult CManager::Post(std::unique_ptr<CQueueEntry> entry, bool synchronous)
{
    if (!IsReady())
        return FileManager::ICommand::RESULT_NOT_CONNECTED;
    if (synchronous) {
        NoteDownloadPartition(*entry);
        if (entry->Execute() != CQueueEntry::EXECUTE_ACCEPTED)
            m_errorDetail = entry->GetDetail();
        // The result is read from the request whatever Execute answered. An entry of another type
        // has none to read and gives RESULT_GENERIC_ERROR.
        const auto* request = dynamic_cast<const CFTBaseQueueEntry*>(entry.get());
        return request ? request->GetResult() : FileManager::ICommand::RESULT_GENERIC_ERROR;
    }
    // Refers to the entry itself, not to the pointer: moving the unique_ptr into the queue changes
    // the owner but leaves the object in place, so the reference holds as long as the queue does.
    const CQueueEntry& posted = *entry;
    auto queue = std::make_unique<CRequestQueue>();
    if (m_clients.HasOption(CProtocolClients::OPTION_DISPLAY))
        queue->PushBack(std::make_unique<CUIReqBegin>(m_clients.Display()));
    queue->PushBack(std::move(entry));
    if (m_clients.HasOption(CProtocolClients::OPTION_DISPLAY))
        queue->PushBack(std::make_unique<CUIReqEnd>(m_clients.Display()));
    // Noted before the queue runs: it may end inside RunQueue and take the entry with it.
    NoteDownloadPartition(posted);
    // Set before RunQueue, since the queue may already end inside that call. Setting it afterwards
    // would overwrite the state which that end left behind.
    m_state = STATE_BUSY;
    RunQueue(std::move(queue));
    return FileManager::ICommand::RESULT_SUCCESS;
}

CManager::EResult CManager::PostConditional(std::unique_ptr<CQueueEntry> entry)
{
    return Post(std::move(entry), RunsSynchronously());
}

// Serves requests that must have the session to themselves. The commands that reset the error
// detail pass setDetail as true and get a text with the refusal; those that pass false leave the
// former detail untouched and report the refusal through the result alone.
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
    // Without a notifyer no listener is registered, yet the call still counts as a success.
    if (!m_notifyer)
        return FileManager::ICommand::RESULT_SUCCESS;
    const EResult added = m_notifyer->AddListener(static_cast<unsigned>(partition), callback);
    // The session registers itself with the file manager when a partition gets its first listener.
    // Later listeners are reached through that same registration; registering for each of them
    // would have the session notified several times for one event.
    if (added == FileManager::ICommand::RESULT_SUCCESS && m_notifyer->GetListenerCount(static_cast<unsigned>(partition)) == 1 &&
        m_fileManager)
        m_fileManager->AddCallback(partition, this);
    return added;
}

// Files dropped on or chosen for a partition: a single bundle or backup archive starts its
// feature; files the partition does not take go to the first other partition that takes
// them all, unless the user named a location; a folder may go through the bank dialog.
CManager::EResult CManager::DownloadFiles(const SDownloadTarget& target, const CLocalFileCollection& files,
                                          EReplace replace)
{
    ResetErrorDetail();
    if (!m_fileManager)
        return FileManager::ICommand::RESULT_NOT_CONNECTED;
    SDownloadTarget where = FileManager::Util::NormalizeTarget(*this, target);
    // OfferToFeature may move the target to the bundle's partition even when it answers false, so
    // everything below has to use the adjusted copy and not the target parameter.
    if (files.Size() == 1 && OfferToFeature(where, files.At(0)))
        return FileManager::ICommand::RESULT_SUCCESS;

    // The bank dialog is used for files taken from a path, and only with the feature both enabled
    // and present. The choice is made before the check because it decides which files are checked:
    // the whole collection, or those that no conversion makes acceptable.
    const bool toBank = files.IsFromPath() && m_featureHandler->IsEnabled(CFeatureHandler::FEATURE_BANK) &&
                        m_featureHandler->GetFeature(CFeatureHandler::FEATURE_BANK);
    wxString text;
    if (!CheckDownload(where.location.partition,
                       toBank ? AsBankDownloadSendsThem(FileManager::Util::ModelPartition(*this, where.location.partition), files)
                              : files,
                       text)) {
        // Explains the two refusals below. If another partition takes the files, the preparation
        // inside Download resets the text again.
        m_errorDetail = text;
        if (where.location.location != -1)
            return FileManager::ICommand::RESULT_WRONG_TYPE;
        // Partitions are tried in index order and the search ends at the first match: if 0 refuses
        // the files while 2 and 3 both take them, other becomes 2. The refused partition itself
        // and free-form partitions are no candidates, and the files are tested with their own
        // extensions, not the converted ones.
        int other = -1;
        for (int index = 0; index < GetPartitionCount() && other < 0; ++index) {
            const FileManager::CPartition* live = GetPartition(index);
            wxString ignored;
            if (index != where.location.partition && live &&
                !live->GetInfo().HasFlag(Protocol::FileTransfer::SPartitionInfo::FLAG_FREE_FORM) &&
                FileManager::Util::CheckExtensions(*this, index, files, ignored))
                other = index;
        }
        if (other < 0)
            return FileManager::ICommand::RESULT_WRONG_TYPE;
        where.location = SFileLocation(other, -1, -1);
        // The display follows the files to their new partition. The bank and location were set
        // back to -1 just before, because a place picked in the refused partition has no meaning
        // in this one.
        m_progress->ShowPartition(other, -1);
    }

    CLocalFileCollection chosen = files;
    if (toBank) {
        // A false answer from the dialog ends the command as a success, so the caller has no
        // failure to report. Otherwise the bank and the files are taken over from the feature,
        // replacing what the caller passed in.
        if (!m_featureHandler->DownloadBank(chosen, where.location))
            return FileManager::ICommand::RESULT_SUCCESS;
        where.location.bank = m_featureHandler->GetSelectedBank();
        chosen = m_featureHandler->GetBankFiles();
    }
    // chosen is a copy, so sorting it leaves the caller's collection in its own order.
    chosen.Sort(CLocalFileCollection::SORT_BY_LOCATION);
    if (!toBank)
        return Download(where, chosen, replace);
    // The expected places are recorded before Download because the queue may end before that call
    // returns, and its end would then find nothing. When the download is not posted they are
    // cleared again, so that they cannot be applied to a later one.
    m_bankPlaces.Expect(*this, where.location.partition, where.location.bank, chosen,
                        m_featureHandler->GetBankSourceFiles());
    const EResult result = Download(where, chosen, replace);
    if (result != FileManager::ICommand::RESULT_SUCCESS)
        m_bankPlaces.Clear();
    return result;
}

// Answers true when the file has been dealt with here, even if that meant no more than showing a
// notice; the caller then stops. Bundles are tried first, then backups. A false answer may still
// have changed target.
bool CManager::OfferToFeature(SDownloadTarget& target, const FileManager::CLocalFilePtr& file)
{
    const wxString extension = file->GetExt();
    int bundlePartition = -1;
    if (m_featureHandler->IsEnabled(CFeatureHandler::FEATURE_BUNDLE) &&
        FileManager::Util::FindBundlePartition(*this, extension, &bundlePartition)) {
        if (bundlePartition != target.location.partition) {
            m_progress->ShowPartition(bundlePartition, -1);
            target.location.partition = bundlePartition;
        }
        const FileManager::CPartition* live = GetPartition(bundlePartition);
        // The bundle is started only if the live partition reports dependencies and the model
        // defines a bundle for it. Failing that, the backup test still follows, and after it the
        // ordinary download, by then aimed at the bundle's partition.
        if (live && live->GetInfo().HasFlag(Protocol::FileTransfer::SPartitionInfo::FLAG_DEPENDENCIES) &&
            FileManager::Util::ModelPartition(live).HasBundle()) {
            // DownloadBundle is given this list to work with, so whatever an earlier bundle left
            // in it is removed first.
            m_pendingFiles.Clear();
            DownloadBundle(file, target.location, m_pendingFiles);
            return true;
        }
    }
    const Product::CProductBase* model = Product::GetProduct();
    if (m_featureHandler->IsEnabled(CFeatureHandler::FEATURE_BACKUP) && model &&
        extension == model->GetBackupExtension()) {
        // While the session only reads again what the instrument changed, the restore waits
        // for that reading to end, as one started from the menu does.
        if (m_state == STATE_BUSY && !m_rereading)
            ShowNotice("The Restore operation cannot be started right now.\n\nThe Sorvel is currently busy "
                       "downloading other files.\nPlease wait until these tasks have finished, then try again.",
                       "Bundle Download");
        else
            m_featureHandler->RestoreFile(file->GetFullPath());
        return true;
    }
    return false;
}

// First half of both Download and DownloadBank. It decides how the request will be run and reports
// that through synchronous, which the callers must hand on unchanged to Post and WithdrawStatus so
// that all three agree. The callers test the result directly in an if, which requires
// RESULT_SUCCESS to be zero.
CManager::EResult CManager::PrepareDownload(const wxString& status, const SDownloadTarget& target,
                                            const CLocalFileCollection& files, bool& synchronous)
{
    ResetErrorDetail();
    if (!m_fileManager)
        return FileManager::ICommand::RESULT_NOT_CONNECTED;
    synchronous = RunsSynchronously();
    // The text appears only for a download that starts work of its own; inside running work the
    // activity field keeps what it shows. WithdrawStatus tests the same flag, so it takes back
    // just what was set here.
    if (!synchronous)
        m_callback->SetStatusText(status, ProtocolManager::ICallback::kActivityField);
    wxString text;
    if (const EResult checked = m_fileManager->CheckDownloadFiles(files, target, text);
        checked != FileManager::ICommand::RESULT_SUCCESS) {
        m_errorDetail = text;
        WithdrawStatus(synchronous);
        return checked;
    }
    // Comes after the check, so a refused download leaves the working folder as it was. While a
    // feature is active, the folder of its files is not taken over either.
    if (!m_featureHandler->IsAnyActive())
        SetWorkingFolder(files.GetCommonFolder().GetPath());
    return FileManager::ICommand::RESULT_SUCCESS;
}

// A download that ends before anything is posted takes back the text its preparation
// showed, so that nothing seems to be under way; the caller reports the outcome in its own
// words.
void CManager::WithdrawStatus(bool synchronous)
{
    if (!synchronous)
        m_callback->SetStatusText(wxEmptyString, ProtocolManager::ICallback::kActivityField);
}

// Identical files are not sent again. Asked to, the user sees what is left out and may
// stop while something would still be sent.
CManager::EResult CManager::CompareWithInstrument(const SDownloadTarget& target, CLocalFileCollection& files,
                                                  EReplace replace)
{
    // With no live partition there is nothing to compare with, and the files go on as they are.
    const FileManager::CPartition* live = GetPartition(target.location.partition);
    if (!live)
        return FileManager::ICommand::RESULT_SUCCESS;
    CLocalFileCollection download;
    CLocalFileCollection changed;
    FileManager::Util::SCmpRes compared;
    const EResult result =
        FileManager::Util::CmpFiles(*live, files, download, changed, replace, &compared, GetPrompt());
    // RESULT_UP_TO_DATE is let through here because the user may still have to be told what was
    // left out; it is returned further down, after the message.
    if (result != FileManager::ICommand::RESULT_SUCCESS && result != FileManager::ICommand::RESULT_UP_TO_DATE)
        return result;
    // Skipped when nothing was left out, or when the comparison has already asked about a single
    // file. With 5 files of which 2 are still to be sent, the message offers OK and Cancel; with 0
    // to be sent it offers OK alone, as nothing remains to be stopped. Any answer other than OK
    // ends the download as cancelled.
    if (replace == FileManager::ICommand::REPLACE_ASK && download.Size() < files.Size() &&
        !(files.Size() == 1 && compared.asked)) {
        Prompt::SMessage message;
        message.text = compared.message;
        message.caption = "Download";
        message.icon = Prompt::ICON_INFORMATION;
        message.buttons = download.Size() > 0 ? Prompt::BUTTONS_OK_CANCEL : Prompt::BUTTONS_OK;
        if (GetPrompt().ShowMessage(message) != Prompt::ANSWER_OK)
            return FileManager::ICommand::RESULT_CANCELLED;
    }
    if (result != FileManager::ICommand::RESULT_SUCCESS)
        return result;
    files = download;
    return FileManager::ICommand::RESULT_SUCCESS;
}

CManager::EResult CManager::Download(const SDownloadTarget& target, const CLocalFileCollection& files,
                                     EReplace replace)
{
    bool synchronous = false;
    if (const EResult prepared = PrepareDownload("Preparing download...", target, files, synchronous))
        return prepared;
    // The comparison removes files from its argument, so it is given a copy and the caller's
    // collection keeps its contents.
    CLocalFileCollection chosen = files;
    if (replace == FileManager::ICommand::REPLACE_CHANGED || replace == FileManager::ICommand::REPLACE_ASK) {
        if (const EResult compared = CompareWithInstrument(target, chosen, replace)) {
            WithdrawStatus(synchronous);
            return compared;
        }
        // The comparison has settled what is to be sent, so the request is told to replace files
        // of the same name and the question is not carried into the queue.
        replace = FileManager::ICommand::REPLACE_SAME_NAME;
    }
    return Post(std::make_unique<CFTReqDownload>(m_fileManager.get(), target, chosen, replace), synchronous);
}

// An empty folder means that the user is asked, starting from the working folder, and may name one
// that does not exist. SetWorkingFolder ignores a folder that is still missing at that point, so
// the former working folder then stays in force. Dismissing the choice gives RESULT_CANCELLED and
// posts nothing.
CManager::EResult CManager::Upload(const Locations& locations, int folderMode, const wxString& folder)
{
    ResetErrorDetail();
    if (locations.empty()) {
        m_errorDetail = "Internal Error: Nothing to upload.";
        return FileManager::ICommand::RESULT_ARGUMENT_ERROR;
    }
    wxString target = folder;
    if (target.empty()) {
        Prompt::SFolderChoice choice;
        choice.title = "Please select the folder where the uploaded files will be placed.";
        choice.folder = m_workingFolder;
        choice.mustExist = false;
        if (!GetPrompt().ChooseFolder(choice, target))
            return FileManager::ICommand::RESULT_CANCELLED;
    }
    if (!m_featureHandler->IsAnyActive())
        SetWorkingFolder(target);
    return PostConditional(std::make_unique<CFTReqUpload>(m_fileManager.get(), locations, target, folderMode));
}

// Unlike Upload, this needs the folder from its caller: an empty one is an argument error and
// brings up no prompt. The working folder is left alone, and the folder mode is fixed at 1.
CManager::EResult CManager::UploadWorkFiles(const Locations& locations, const wxString& folder)
{
    ResetErrorDetail();
    if (locations.empty() || folder.empty()) {
        m_errorDetail = "Internal Error: Nothing to upload.";
        return FileManager::ICommand::RESULT_ARGUMENT_ERROR;
    }
    return PostConditional(std::make_unique<CFTReqUpload>(m_fileManager.get(), locations, folder, 1, true));
}

// A queued request runs on after this method has returned, so the sink must stay valid until the
// request has ended. A null sink is refused before a request is built.
CManager::EResult CManager::UploadToSink(const Locations& locations, FileManager::IUploadSink* sink)
{
    ResetErrorDetail();
    if (locations.empty() || !sink) {
        m_errorDetail = "Internal Error: Nothing to upload.";
        return FileManager::ICommand::RESULT_ARGUMENT_ERROR;
    }
    return PostConditional(std::make_unique<CFTReqUploadToSink>(m_fileManager.get(), locations, sink));
}

// Refused while other work runs, whereas UploadToSink would be executed inside that work.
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
    // True means no objection here, not that the move is valid. Without a file manager Post
    // answers that the session is not connected, and lists that are empty or differ in length
    // cannot be matched source to target, so they go on to the request unjudged.
    if (!m_fileManager || sources.empty() || sources.size() != targets.size())
        return true;
    wxString message;
    if (FileManager::Util::CheckMoveAllowed(*this, sources, targets, message))
        return true;
    m_errorDetail = message;
    return false;
}

// The error detail is reset before MayMove, which writes its reason there; the other order would
// wipe out the explanation for RESULT_NOT_ALLOWED.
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

// Needs an idle session, while Move and Swap may also be executed inside running work.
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
    // An unusable folder is passed over silently and the former one stays in force, so callers may
    // hand over whatever they have without testing it.
    if (folder.empty() || !wxFileName::DirExists(folder))
        return;
    for (const wxString& excluded :
         {FileSystem::GetTempDir(), FileSystem::GetUserDataDir(), FileSystem::GetUserLocalDataDir()})
        if (FileSystem::IsSameOrInside(folder, excluded))
            return;
    // Kept here as well as in the file manager, so that the prompts have a starting folder even
    // when no file manager exists.
    m_workingFolder = folder;
    if (m_fileManager)
        m_fileManager->SetWorkingFolder(folder);
}

const FileManager::CPartition* CManager::GetPartition(int index) const
{
    // The cast selects the const overload. Constness of this method does not extend to the object
    // m_fileManager points to, so a plain call would pick the non-const GetPartition.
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

// Goes to Post directly with the queued mode: while the snapshot is open RunsSynchronously answers
// true, so PostConditional would execute the entry in place. The answer true means that the entry
// was posted.
bool CManager::CommitSnapshot()
{
    return Post(std::make_unique<CFTQueuePost>(m_fileManager.get()), false) == FileManager::ICommand::RESULT_SUCCESS;
}

bool CManager::RollbackSnapshot() { return m_fileManager && m_fileManager->RollbackSnapshot(); }

// Also answers false without a file manager, in which case text is left as the caller passed it.
bool CManager::CheckDownload(int partition, const CLocalFileCollection& files, wxString& text)
{
    return m_fileManager && m_fileManager->CheckDownload(partition, files, text);
}

CManager::EResult CManager::DownloadBank(const CLocalFileCollection& files, int partition, int bank)
{
    bool synchronous = false;
    const SDownloadTarget target{SFileLocation(partition, bank, -1)};
    if (const EResult prepared = PrepareDownload("Preparing bank download...", target, files, synchronous))
        return prepared;
    // A bank download empties the bank first: never inside other work.
    if (synchronous) {
        // In this mode PrepareDownload showed no status text, so there is none to withdraw.
        m_errorDetail = kNotReady;
        return FileManager::ICommand::RESULT_NOT_READY;
    }
    // The bank feature's dialog left out what the instrument holds already; the end says
    // where those are too.
    m_bankPlaces.Expect(*this, partition, bank, files, m_featureHandler->GetBankSourceFiles());
    const EResult result =
        Post(std::make_unique<CFTReqDownloadBank>(m_fileManager.get(), partition, bank, files), false);
    if (result != FileManager::ICommand::RESULT_SUCCESS)
        m_bankPlaces.Clear();
    return result;
}

// The bank's subfolder is named from what the instrument calls its partition and bank, so
// it is only ever removed when it is a folder strictly inside the folder the user chose.
CManager::EResult CManager::UploadBank(int partition, int bank, const wxString& folder, int mode)
{
    // These refusals come before anything else because the steps below may delete a folder.
    if (m_state != STATE_IDLE)
        return FileManager::ICommand::RESULT_NOT_READY;
    if (bank == -1)
        return FileManager::ICommand::RESULT_ARGUMENT_ERROR;
    if (!m_fileManager)
        return FileManager::ICommand::RESULT_NOT_CONNECTED;
    // In mode 0 no subfolder name is formed and nothing is removed. In the other modes the name
    // comes from the partition for a whole-partition upload, and from the file manager for a
    // single bank.
    if (mode != 0) {
        const FileManager::CPartition* live = GetPartition(partition);
        const wxString subfolder =
            bank == SDownloadTarget::kEveryBank
                ? Protocol::FileTransfer::SBankInfo::ToPathComponent(live ? live->GetName() : wxString())
                : GetSubFolderName(mode, partition, bank);
        wxFileName chosen = wxFileName::DirName(folder);
        wxFileName target = wxFileName::DirName(folder + wxFileName::GetPathSeparator() + subfolder);
        // Dots are resolved before the comparison, so that a name cannot lead out of the chosen
        // folder. With /home/a and the name "..", the target becomes /home, which does not start
        // with /home/a/. The separator at the end of that prefix keeps /home/ab from passing as a
        // part of /home/a, and an empty name yields /home/a itself, which is refused too.
        chosen.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
        target.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
        const wxString inside = chosen.GetPath(wxPATH_GET_SEPARATOR);
        if (folder.empty() || !target.GetPath().StartsWith(inside) || target.GetPath().length() <= inside.length())
            return FileManager::ICommand::RESULT_ARGUMENT_ERROR;
        const wxString path = target.GetPath();
        // The question is asked only when the folder holds something. Declining returns
        // RESULT_SUCCESS, and at that point nothing has been removed.
        if (FileSystem::DirExists(path) && HoldsAnything(path)) {
            Prompt::SMessage question;
            question.text = wxString::Format(
                "All files and subfolders in folder \"%s\" will be overwritten.\n\nDo you wish to continue?", path);
            question.caption = "Bank Upload";
            question.icon = Prompt::ICON_QUESTION;
            question.buttons = Prompt::BUTTONS_OK_CANCEL;
            if (GetPrompt().ShowMessage(question) != Prompt::ANSWER_OK)
                return FileManager::ICommand::RESULT_SUCCESS;
        }
        if (!FileSystem::RemoveTree(path))
            return FileManager::ICommand::RESULT_LOCAL_FILE_ERROR;
    }
    SetWorkingFolder(folder);
    return Post(std::make_unique<CFTReqUploadBank>(m_fileManager.get(), partition, bank, folder, mode), false);
}

void CManager::UploadToBundle(const Locations& locations, int bank, const wxString& name)
{
    if (locations.empty() || !m_fileManager)
        return;
    // The bundle's name, extension and filter come from the partition of the first location, so
    // the locations are expected to share one partition.
    const Product::SPartition& model = FileManager::Util::ModelPartition(*this, locations.front().partition);
    wxString fileName = name;
    // A single file without a bank lends the bundle its own name, whatever name was passed: a file
    // called Grand is proposed as Grand with the bundle's extension. Several files without a bank
    // or a name become "Bundle", and with a bank the given name is used. file is null until the
    // lookup succeeds, so it is read only after PARTITION_DONE.
    if (bank == -1 && locations.size() == 1) {
        const FileManager::CPartition* live = GetPartition(locations.front().partition);
        Protocol::FileTransfer::CFile* file = nullptr;
        fileName = live && live->FindFileByLocation(locations.front(), file) == FileManager::CPartition::PARTITION_DONE
                       ? file->GetName()
                       : wxString("(unknown sound)");
    } else if (bank == -1 && fileName.empty()) {
        fileName = "Bundle";
    }
    Prompt::SFileChoice choice;
    choice.title = model.GetBundleName() + " Upload";
    choice.mode = Prompt::SFileChoice::CHOOSE_SAVE;
    choice.folder = m_workingFolder;
    choice.fileName = fileName + "." + model.GetBundleExtension();
    choice.filters.push_back(model.GetBundleFileFilter());
    wxArrayString paths;
    if (!GetPrompt().ChooseFiles(choice, paths))
        return;
    m_featureHandler->UploadBundle(locations, FileManager::CLocalFile::Create(paths[0]), bank);
}

// Returns a usable prompt even when none was set, so callers need no null test and handle a
// declined question in one way.
Prompt::IPrompt& CManager::GetPrompt() const
{
    return m_prompt ? *m_prompt : Prompt::CCancellingPrompt::Get();
}

void CManager::ShowNotice(const wxString& text, const wxString& title)
{
    Prompt::SMessage message;
    message.text = text;
    message.caption = title;
    GetPrompt().ShowMessage(message);
}

} // namespace Orsk::ProtocolManager
