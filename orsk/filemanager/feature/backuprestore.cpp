// The restore: puts an archive back into the instrument. Everything is planned before the
// first command; the commands go out inside one snapshot, so that a refusal before the
// commit leaves the instrument as it was.
#include <set>

#include <wx/filename.h>

#include "orsk/filemanager/feature/backup.h"
#include "orsk/filemanager/feature/ibackupcontents.h"
#include "orsk/filemanager/feature/ifeature.h"
#include "orsk/filemanager/feature/restoreplan.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/queueprogress.h"
#include "orsk/filemanager/util/namechecks.h"
#include "orsk/filestream/metadata.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/protocol/filetransfer/bankinfo.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"

namespace Orsk::FileManager::Feature {

using Protocol::FileTransfer::SFileLocation;
using Protocol::FileTransfer::SPartitionInfo;

namespace {

// Without a prompt nothing is shown, so callers must also report the failure through the status
// text or their result.
void ShowBox(Prompt::IPrompt* prompt, const wxString& caption, const wxString& text)
{
    if (!prompt)
        return;
    Prompt::SMessage message;
    message.caption = caption;
    message.text = text;
    message.icon = Prompt::ICON_ERROR;
    prompt->ShowMessage(message);
}

} // namespace

// Restore only asks for the archive; RestoreFile does the checks on it and starts the run. The
// state and readiness tests come before the chooser, so the user is not asked for a file that
// could not be used now. Only the first chosen path is taken.
int CBackup::Restore()
{
    if (m_state != STATE_IDLE)
        return RESULT_BUSY;
    if (!GetManager()->IsReady())
        return RESULT_NOT_READY;
    Prompt::SFileChoice choice;
    choice.title = "Restore";
    choice.mode = Prompt::SFileChoice::CHOOSE_OPEN;
    choice.folder = GetManager()->GetWorkingFolder();
    choice.fileName = "Backup." + m_settings.extension;
    choice.filters.emplace_back(m_settings.typeName, m_settings.extension);
    wxArrayString paths;
    if (!m_services.prompt || !m_services.prompt->ChooseFiles(choice, paths) || paths.empty())
        return RESULT_CANCELLED;
    return RestoreFile(paths[0]);
}

int CBackup::RestoreFile(const wxString& path)
{
    const wxFileName chosen(path);
    GetManager()->SetWorkingFolder(chosen.GetPath());
    m_archiveName = chosen.GetFullName();
    // The comparison ignores case, so an archive named in capitals is accepted too.
    if (!chosen.GetExt().IsSameAs(m_settings.extension, false)) {
        Prompt::SMessage message;
        message.caption = "Restore";
        message.text = wxString::Format("The extension of the backup archive %s is unknown.\nPlease select an "
                                        "archive with the extension \".%s\".",
                                        m_archiveName, m_settings.extension);
        message.icon = Prompt::ICON_ERROR;
        if (m_services.prompt)
            m_services.prompt->ShowMessage(message);
        return RESULT_CANCELLED;
    }
    m_archivePath = chosen.GetFullPath();
    // Tested here as well as in Restore, so that a path handed straight to this method meets the
    // same conditions.
    if (m_state != STATE_IDLE)
        return RESULT_BUSY;
    if (!GetManager()->IsReady())
        return RESULT_NOT_READY;

    CProgressSteps& steps = GetSteps();
    // The steps are added in the order the run goes through them. StartRestore moves on twice:
    // before the extraction, and again once the whole plan is made.
    steps.Reset();
    steps.AddStep(kWeightSync);
    steps.AddStep(kWeightVerify);
    steps.AddStep(kWeightTransfer);
    m_shownPercent = 0;
    ReportProgress(0);
    Status("Synchronizing...");
    ResetError();
    // Set before the sync starts, because StepRestore picks its action by this state when the sync
    // reports back.
    m_state = STATE_SYNC_RESTORE;
    return StartSync();
}

// Carries the run on after an asynchronous part has ended. The first call follows the sync and
// issues the commands, a later one follows the transfer and closes the run. In states that do not
// belong to a restore it does nothing, and each case that finishes the run goes through EndRun.
void CBackup::StepRestore()
{
    switch (m_state) {
    case STATE_SYNC_RESTORE:
        if (m_aborted) {
            Status(wxString::Format("Restore not completed: %s", m_errorText));
            EndRun();
            return;
        }
        // A restore with nothing to send ends at once: no step will report back.
        if (StartRestore() != RESULT_STARTED || m_state == STATE_RESTORE_UP_TO_DATE)
            EndRun();
        return;
    // Reached only if StartRestore committed at least one command; the abort flag decides between
    // the two closing messages.
    case STATE_RESTORING:
        if (m_aborted) {
            Status(wxString::Format("Restore not completed: %s", m_errorText));
        } else {
            Status("Restore completed successfully.");
            ReportProgress(100);
        }
        EndRun();
        return;
    case STATE_RESTORE_UP_TO_DATE:
        EndRun();
        return;
    default:
        return;
    }
}

void CBackup::ResetProgress()
{
    m_shownPercent = 0;
    SQueueProgress record;
    GetHandler()->Progress(this, record);
}

// Extracts, asks, plans, and only then opens the snapshot. RESULT_STARTED covers two outcomes,
// told apart by m_state: STATE_RESTORING when commands were committed, STATE_RESTORE_UP_TO_DATE
// when there was nothing to send. With any other result the caller ends the run.
CBackup::EResult CBackup::StartRestore()
{
    // Has to succeed first: the planning lists whatever lies in the partition folders, so files
    // left from an earlier run would be restored as if the archive held them.
    if (!ClearTempFolder()) {
        Status("Restore failed: Unable to clear the temporary folder " + m_tempFolder.GetPath());
        return RESULT_FOLDER_ERROR;
    }
    Status("Verifying backup archive...");
    GetSteps().NextStep();
    GetHandler()->SetProgressMode(this, true);
    const EResult extracted = ExtractArchive();
    GetHandler()->SetProgressMode(this, false);
    // A cancel is told apart from a failed extraction, because it also takes the progress display
    // back to zero.
    if (extracted == RESULT_CANCELLED) {
        Status("Restore not completed: Cancelled");
        ResetProgress();
        return extracted;
    }
    if (extracted != RESULT_STARTED) {
        Status("Restore failed: Archive extraction error");
        return extracted;
    }
    // Asked after the extraction, since the contents are read from the unpacked folder, and before
    // planning, so a refusal here leaves nothing to undo.
    if (m_services.contents && !m_services.contents->ConfirmRestore(m_archivePath, m_tempFolder.GetPath())) {
        Status("Restore not completed: Cancelled");
        ResetProgress();
        return RESULT_CANCELLED;
    }

    Status("Preparing restore...");
    // One plan gathers the deletes, swaps and moves of all partitions, while the downloads stay
    // separate for each partition. A partition without archived files gets no download entry, but
    // may still have deletes in the plan.
    CRestorePlan plan;
    std::vector<std::pair<int, CLocalFileCollection>> downloads;
    for (const SBackupSettings::SPartitionEntry& entry : m_settings.partitions) {
        CLocalFileCollection files;
        // Any nonzero result ends the restore, so RESULT_STARTED, which the planning returns on
        // success, must remain zero.
        if (const EResult planned = PlanPartitionRestore(entry.index, entry.fullRestore, plan, files))
            return planned;
        if (files.Size() > 0)
            downloads.emplace_back(entry.index, files);
    }
    GetSteps().NextStep();
    // Stands unless a command is issued and the snapshot committed. StepRestore reads it to end
    // the run at once, as no transfer will call back.
    m_state = STATE_RESTORE_UP_TO_DATE;

    // No snapshot was opened in this case, so there is none to roll back.
    if (!GetManager()->BeginSnapshot()) {
        GetHandler()->ShowError(this, "The system seems busy. Please re-connect USB and try again.", "Restore Failed");
        Status("Unable to restore: FileManager seems busy. Please re-connect USB cable and try again.");
        return RESULT_BUSY;
    }
    bool issued = false;
    ICommand::EResult refused = ICommand::RESULT_SUCCESS;
    wxString refusedCommand;
    // Keeps the first refusal and the name of its command; results that come after it are ignored.
    // Only a success sets issued, which later decides whether there is a transfer to wait for.
    const auto issue = [&](ICommand::EResult result, const char* command) {
        if (refused != ICommand::RESULT_SUCCESS)
            return;
        if (result == ICommand::RESULT_SUCCESS) {
            issued = true;
            return;
        }
        refused = result;
        refusedCommand = command;
    };
    // An empty list sends no command, so a restore without changes does not count as issued.
    if (!plan.GetDeletes().empty())
        issue(GetManager()->Delete(plan.GetDeletes()), " (Delete)");
    if (!plan.GetSwapsA().empty())
        issue(GetManager()->Swap(plan.GetSwapsA(), plan.GetSwapsB()), " (Swap)");
    if (!plan.GetMovesFrom().empty())
        issue(GetManager()->Move(plan.GetMovesFrom(), plan.GetMovesTo()), " (Move)");
    if (refused != ICommand::RESULT_SUCCESS) {
        const wxString text = wxString::Format("Unable to restore: %s", GetManager()->GetResultText(refused));
        GetHandler()->ShowError(this, text + "\n\n" + GetManager()->GetErrorDetail() + refusedCommand, "Restore Error");
        Status(text);
    } else {
        for (const auto& [partition, files] : downloads) {
            bool full = false;
            // The download list carries only the partition index, so the full-restore setting is
            // looked up again in the settings.
            for (const SBackupSettings::SPartitionEntry& entry : m_settings.partitions)
                full = full || (entry.index == partition && entry.fullRestore);
            const SDownloadTarget target(SFileLocation(partition, -1, -1));
            // The target fixes the partition and leaves bank and location at -1. A full restore
            // downloads with REPLACE_NONE, the others with REPLACE_CHANGED.
            const ICommand::EResult result =
                GetManager()->Download(target, files, full ? ICommand::REPLACE_NONE : ICommand::REPLACE_CHANGED);
            // An up-to-date partition is neither issued nor refused. If one partition is up to
            // date and the next accepts its files, the restore still waits for the transfer.
            if (result == ICommand::RESULT_SUCCESS) {
                issued = true;
            } else if (result != ICommand::RESULT_UP_TO_DATE) {
                refused = result;
                Status(wxString::Format("Unable to restore: %s", GetManager()->GetResultText(result)));
                break;
            }
        }
    }
    // Reached for a refused delete, swap or move as well as for a refused download. The rollback
    // takes back what was accepted before it.
    if (refused != ICommand::RESULT_SUCCESS) {
        GetManager()->RollbackSnapshot();
        GetHandler()->ShowError(this, GetManager()->GetResultText(refused), "Restore Failed");
        return RESULT_REFUSED;
    }
    // The commit comes before the state change, so STATE_RESTORING stands only for commands that
    // were really released.
    GetManager()->CommitSnapshot();
    if (issued) {
        m_state = STATE_RESTORING;
    } else {
        Status("Restore completed: Instrument is up to date.");
        ReportProgress(100);
    }
    return RESULT_STARTED;
}

// Checks one partition's archived files and adds them to the plan and the download list. A
// partition the instrument lacks, or one without a folder in the archive, counts as success and
// stays out of the plan, so its files are not touched.
CBackup::EResult CBackup::PlanPartitionRestore(int partition, bool fullRestore, CRestorePlan& plan,
                                               CLocalFileCollection& downloads)
{
    const CPartition* live = GetManager()->GetPartition(partition);
    if (!live)
        return RESULT_STARTED;
    const wxString folder = PartitionFolder(partition);
    if (!FileSystem::DirExists(folder))
        return RESULT_STARTED;

    wxArrayString paths;
    wxArrayString folders;
    FileSystem::ListDir(folder, paths, folders);
    // Sorted so that the order of the download does not depend on how the file system lists the
    // folder.
    paths.Sort();
    std::vector<CRestorePlan::SFile> archived;
    std::set<wxString> names;
    const SPartitionInfo& info = live->GetInfo();
    const uint64_t blockSize = info.eraseBlockSize;
    // Each file is rounded up to whole blocks with its overhead. With 4096-byte blocks and an
    // overhead of 100, a file of 4000 bytes gives (4000 + 100 + 4095) / 4096 = 2 blocks.
    uint64_t blocksNeeded = 0;
    for (const wxString& path : paths) {
        if (IsForeignSystemFile(path))
            continue;
        const CLocalFilePtr file = CLocalFile::Create(path);
        FileStream::EResult status = FileStream::FS_SUCCESS;
        const FileStream::CMetaData* meta = file->GetMetaData(&status);
        // A negative size has to be refused here, because the cast to unsigned below would turn it
        // into a huge one.
        if (status != FileStream::FS_SUCCESS || !meta || meta->GetSize() < 0) {
            Status("Restore failed: Unable to read " + path);
            return RESULT_REFUSED;
        }
        // Compared in the form the download gives the instrument.
        const wxString name = Util::DownloadName(wxFileName(path).GetName(), !live->HasUniqueNames());
        // The extension is dropped before comparing, so two archived files that differ only in
        // extension can collide. Full restores skip the test and may hold equal names.
        if (!fullRestore && !names.insert(name).second) {
            ShowBox(m_services.prompt, "Backup Archive Not Valid",
                    "This Backup Archive appears corrupt and cannot be used for Restore.\n\nReason: Archive contains "
                    "duplicates of the " +
                        live->GetName() + " file:\n\n" + name + "\n");
            Status("Restore failed: Archive extraction error");
            return RESULT_REFUSED;
        }
        // Sizes as 64-bit counts of whole blocks; a partition that reports no block size is
        // left to refuse what does not fit itself.
        if (blockSize > 0)
            blocksNeeded += (static_cast<uint64_t>(meta->GetSize()) + info.secondProperty + blockSize - 1) / blockSize;
        archived.push_back({name, SFileLocation(partition, meta->GetBank(), meta->GetLocation())});
        downloads.Add(file);
    }
    // Free, used and deleted blocks together make up the whole partition: the archive is measured
    // against its full size, not against the room left now.
    int64_t capacity = 0;
    for (const size_t usage : {SPartitionInfo::USAGE_FREE_BLOCKS, SPartitionInfo::USAGE_USED_BLOCKS,
                               SPartitionInfo::USAGE_DELETED_BLOCKS})
        capacity += info.usage[usage];
    if (blockSize > 0 && static_cast<int64_t>(blocksNeeded) > capacity) {
        Status("Restore failed: Backup archive is too big");
        const Product::CProductBase* model = Product::GetProduct();
        wxString text = wxString::Format("The contents of the backup archive exceeds the size of the connected "
                                         "instruments %s partition.",
                                         live->GetName());
        // Without a known model the general text is shown alone.
        if (model && model->GetName() == "Ulvo Brallo")
            text += "\nAre you trying to restore a Ulvo Brallo Classic using a Ulvo Brallo EX backup archive?"
                    "\n\nPlease find the correct archive, and try again.";
        ShowBox(m_services.prompt, "Backup", text);
        return RESULT_TOO_BIG;
    }

    std::vector<CRestorePlan::SFile> present;
    for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it)
        present.push_back({it->second->GetName(), it->second->GetFileLocation()});
    // Added last, once every file has been read and the size accepted. An error in a later
    // partition makes StartRestore return, and the plan is dropped with it before any command is
    // sent.
    plan.AddPartition(present, archived, fullRestore);
    return RESULT_STARTED;
}

} // namespace Orsk::FileManager::Feature
