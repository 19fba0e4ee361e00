/*
 * Runs a backup in steps: an entry point checks the session, empties the temporary folder and
 * starts a synchronisation, and each later OnReady moves the run on by one step, chosen by
 * m_state. Between steps the notifications only record failures in m_aborted and m_errorText,
 * which the next step reads before it goes on. The last step writes the meta document, adds the
 * temporary folder's files to the archive and commits it. Every run ends in EndRun, and a restore
 * shares the notifications, the progress and that ending.
 */
#include "orsk/feature/backup/backup.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/filename.h>

#include "orsk/feature/backup/backuparchive.h"
#include "orsk/feature/ifeature.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/progressinfo.h"
#include "orsk/filemanager/queueprogress.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/zip/zipwriter.h"

namespace Orsk::FileManager::Feature {

bool CBackup::IsForeignSystemFile(const wxString& path)
{
    // Only the last part of the path counts, and its case must match: "a/b/Thumbs.db" is foreign,
    // "a/Thumbs.db/b" is not.
    const wxString name = wxFileName(path).GetFullName();
    return name == "desktop.ini" || name == "Thumbs.db" || name == ".DS_Store";
}

CBackup::CBackup(ICommandEx* manager, IFeature* handler, const SBackupSettings& settings,
                 const SBackupServices& services)
    : CBackupFeature(manager, handler),
      m_tempFolder(FileSystem::CTempFolder::Mode_RemoveWithOwner),
      m_settings(settings),
      m_services(services)
{
    ResetError();
    for (const SBackupSettings::SPartitionEntry& entry : m_settings.partitions)
        GetManager()->AddCallback(entry.index, this);
}

CBackup::~CBackup() = default;

// --- Entry ------------------------------------------------------------------------------------

int CBackup::Backup()
{
    if (m_state != STATE_IDLE)
        return RESULT_BUSY;
    if (!GetManager()->IsReady())
        return RESULT_NOT_READY;

    Prompt::SFileChoice choice;
    choice.title = "Backup";
    choice.mode = Prompt::SFileChoice::CHOOSE_SAVE;
    // An existing archive is offered for updating below, not overwritten.
    choice.confirmOverwrite = false;
    choice.folder = GetManager()->GetWorkingFolder();
    choice.fileName = m_settings.fileName;
    choice.filters.emplace_back(m_settings.typeName, m_settings.extension);
    wxArrayString paths;
    // Taken before the dialog opens, so that later checks compare with the instrument connected at
    // this moment.
    const Prompt::CSameConnection connection = SameConnection();
    // An archive chosen, or chosen for updating, holds the instrument it was chosen for: never
    // one connected meanwhile.
    const auto stillConnected = [&] {
        return connection.Holds(m_services.prompt,
                                "The instrument changed while the backup archive was chosen, so nothing was backed up.",
                                "Backup");
    };
    if (!m_services.prompt || !m_services.prompt->ChooseFiles(choice, paths) || paths.empty())
        return RESULT_CANCELLED;
    if (!stillConnected())
        return RESULT_CANCELLED;

    const wxFileName chosen(paths[0]);
    // Remembered at once, so the folder stays chosen even when the user then declines the update.
    GetManager()->SetWorkingFolder(chosen.GetPath());
    m_archiveName = chosen.GetFullName();
    const wxString archivePath = chosen.GetFullPath();
    if (!FileSystem::FileExists(archivePath))
        return StartBackup(archivePath, false);

    Prompt::SMessage question;
    question.caption = "Backup";
    question.text = "A backup archive with this name already exists.\n\nDo you wish to update this backup archive?";
    question.buttons = Prompt::BUTTONS_OK_CANCEL;
    question.icon = Prompt::ICON_QUESTION;
    // The connection is checked again after the answer, because the instrument can also change
    // while this question is open.
    if (m_services.prompt->ShowMessage(question) != Prompt::ANSWER_OK || !stillConnected())
        return RESULT_CANCELLED;
    return StartBackup(archivePath, true);
}

int CBackup::StartBackup(const wxString& archivePath, bool update)
{
    // Backup has made both checks already, but its dialogs let events through and this method can
    // be called directly, so they are made again.
    if (m_state != STATE_IDLE)
        return RESULT_BUSY;
    if (!GetManager()->IsReady())
        return RESULT_NOT_READY;
    m_archivePath = archivePath;
    m_archiveName = wxFileName(archivePath).GetFullName();
    // An update of an archive that is gone by now becomes a new backup, without the verify step.
    m_update = update && FileSystem::FileExists(archivePath);
    // The folder must start empty: WriteArchive later packs whatever files lie in it, so leftovers
    // of an earlier run would end up in this archive.
    if (!ClearTempFolder())
        return RESULT_FOLDER_ERROR;
    // A new backup replaces an archive found at the path only once it is complete, as an
    // update does: nothing is removed before.
    Status("Synchronizing...");

    CProgressSteps& steps = GetSteps();
    steps.Reset();
    // The weights add up to 2 + 100 + 10 = 112 for a new backup and to 122 for an update, which
    // also unpacks the old archive.
    steps.AddStep(kWeightSync);
    if (m_update)
        steps.AddStep(kWeightVerify);
    steps.AddStep(kWeightTransfer);
    steps.AddStep(kWeightArchive);
    // Must be cleared before the first report: ReportProgress never goes below this value, so the
    // 100 of a finished run would stay on show throughout this one.
    m_shownPercent = 0;
    ReportProgress(0);
    ResetError();

    // Set before StartSync, which on a refusal calls EndRun and so returns to STATE_IDLE; set
    // afterwards, it would mark a run that has ended as under way and block the next one.
    m_state = STATE_SYNC_BACKUP;
    return StartSync();
}

CBackup::EResult CBackup::StartSync()
{
    const ICommand::EResult result = Synchronise();
    if (result != ICommand::RESULT_SUCCESS) {
        Status(wxString::Format("Unable to sync: %s", GetManager()->GetResultText(result)));
        EndRun();
        return RESULT_REFUSED;
    }
    return RESULT_STARTED;
}

// --- Notifications ----------------------------------------------------------------------------

void CBackup::OnStateChanged(int, ICallback::EState state, const wxString& text)
{
    // Readiness moves the run on through OnReady, and nothing that happens between runs concerns
    // it.
    if (state == STATE_READY || m_state == STATE_IDLE)
        return;
    if (state == STATE_DISCONNECTED) {
        m_aborted = true;
        m_errorText = text;
        Status(wxString::Format("Backup/restore not completed: %s", text));
        const wxString gone = m_state == STATE_RESTORING ? DescribeGoneFiles() : wxString();
        GetHandler()->ShowError(this, gone.empty() ? text : text + "\n\n" + gone, "Backup / Restore Failed");
        if (m_stepping) {
            // A step waits below in the archive's work or a dialog, which let this event
            // through: the archive's work stops at its next block, and the run ends once the
            // step returns, with nothing of the archive or its folder pulled from under it.
            m_disconnected = true;
            return;
        }
        // No step is at work further up the stack, so the archive and its folder can be closed
        // here at once.
        EndRun();
        return;
    }
    // These failures are only recorded; the run ends when the next step finds m_aborted set.
    if (state == STATE_FAILED || state == STATE_RECONNECT) {
        // The first failure is the one the user hears of.
        if (!m_aborted)
            m_errorText = text;
        m_aborted = true;
        // The exact text "Cancelled" is what tells a user's cancel from a failure here; once
        // noted, it is kept whatever fails later.
        m_userCancelled = m_userCancelled || (state == STATE_FAILED && text == "Cancelled");
    }
}

void CBackup::OnOperationStarted(int partition, EFileOperation operation, const wxString&)
{
    if (m_state == STATE_IDLE)
        return;
    // The partition may not be found; the text then goes without its name.
    const CPartition* live = GetManager()->GetPartition(partition);
    const wxString name = live ? live->GetName() : wxString();
    wxString text;
    // Directions are seen from the instrument: a download writes into it and so belongs to a
    // restore, while an upload reads from it, for a backup or to compare files before a restore.
    switch (operation) {
    case OPERATION_DOWNLOAD:
    case OPERATION_DELETE:
    case OPERATION_SWAP:
    case OPERATION_MOVE:
    case OPERATION_CLEAN: text = wxString::Format("Restoring %s partition...", name); break;
    case OPERATION_UPLOAD:
        text = wxString::Format(m_state == STATE_RESTORE_READING ? "Comparing %s partition with the backup..."
                                                                 : "Backing up %s partition...",
                                name);
        break;
    case OPERATION_UPLOAD_CACHED: text = wxString::Format("Backing up %s partition (cached)...", name); break;
    // Other operations leave the status text and the progress mode as they are.
    default: return;
    }
    Status(text);
    GetHandler()->SetProgressMode(this, GetManager()->IsOperationSupported(operation));
}

int CBackup::OnProgress(int, EFileOperation, const SQueueProgress& progress)
{
    if (m_state == STATE_IDLE)
        return 0;
    return ReportProgress(progress.overallPercent);
}

void CBackup::OnOperationDone(const SProgressInfo& info)
{
    if (m_state == STATE_IDLE)
        return;
    if (info.result == RESULT_KIND_SUCCESS) {
        if (m_state == STATE_RESTORING)
            NoteRestoreStep(info);
        return;
    }
    // A cancel is noted and then also recorded as a failure below, so that the next step stops the
    // run.
    if (info.result == RESULT_KIND_CANCELLED)
        m_userCancelled = true;
    if (!m_aborted)
        m_errorText = info.message;
    m_aborted = true;
}

void CBackup::OnReady()
{
    // While this is set, a disconnection let in by the step only sets m_disconnected and leaves
    // the ending to this method.
    m_stepping = true;
    Step();
    m_stepping = false;
    // The step may have ended the run itself; the state is then idle already, and a second EndRun
    // would report the end to the handler twice.
    if (m_disconnected && m_state != STATE_IDLE)
        EndRun();
}

// Takes the path of a failed session: Finish("Cancelled") sets m_aborted and m_userCancelled, and
// the run ends with its next step. Without a run it does nothing.
void CBackup::Finish(const wxString& text) { OnStateChanged(ICallback::kInstrument, STATE_FAILED, text); }

int CBackup::OnProgress(double percent)
{
    // Archive work runs on the GUI thread, so events are let through at each report to keep the
    // window alive. With true, Yield returns quietly when a yield is already under way.
    if (m_services.yield)
        m_services.yield();
    else if (wxAppConsole* app = wxAppConsole::GetInstance())
        app->Yield(true);
    // Checked after the yield, which is where a disconnection arrives; the 1 stops the archive's
    // work.
    if (m_disconnected)
        return 1;
    return ReportProgress(percent);
}

// --- Steps ------------------------------------------------------------------------------------

void CBackup::Step()
{
    if (IsWaitingForSync()) {
        // What the session's own work reported is not this run's concern.
        ResetError();
        // m_state is left alone, so once the wait is over a later OnReady enters the switch below
        // in the state the run began with.
        StartSync();
        return;
    }
    switch (m_state) {
    case STATE_SYNC_BACKUP:
        if (m_aborted) {
            Status(wxString::Format("Backup not completed: %s", m_errorText));
            EndRun();
            return;
        }
        if (UploadForBackup() != RESULT_STARTED)
            EndRun();
        return;
    case STATE_UPLOADING:
        if (m_aborted) {
            // A fetch the archive refused failed for the archive's sake: its reason is the one to tell.
            const Zip::CZipWriter* writer = m_archive.GetWriter();
            Status(wxString::Format("Backup not completed: %s",
                                    writer && !writer->IsOk() ? writer->GetError() : m_errorText));
            // Commit has not been called at this point, so an archive already at the path stays as
            // it was.
            EndRun();
            return;
        }
        FinishBackup();
        return;
    case STATE_SYNC_RESTORE:
    case STATE_RESTORING:
    case STATE_RESTORE_UP_TO_DATE:
    case STATE_RELINK_READING:
    case STATE_RELINKING:
    case STATE_RESTORE_READING:
        StepRestore();
        return;
    case STATE_IDLE:
        return;
    }
}

void CBackup::FinishBackup()
{
    Status("Finishing backup...");
    GetSteps().NextStep();
    // Stays the answer when the meta document cannot be written, since WriteArchive is then
    // skipped.
    EResult result = RESULT_META_ERROR;
    const Product::CProductBase* model = Product::GetProduct();
    SBackupOrigin origin;
    // Without a product model the origin keeps its default values, and the backup is still
    // completed.
    if (model) {
        origin.productId = static_cast<int>(model->GetCaps().productId);
        origin.productVersion = static_cast<int>(model->GetCaps().osVersion);
        origin.productBuild = static_cast<int>(model->GetCaps().osBuild);
        origin.contentVersion = model->GetContentVersion();
    }
    origin.managerVersion = m_services.managerVersion;
    origin.managerBuild = m_services.managerBuild;
    // The document is written into the temporary folder first, because WriteArchive adds what it
    // finds there.
    if (WriteBackupMetaData(m_tempFolder.GetPath(), origin))
        result = WriteArchive();

    // RESULT_STARTED stands for a committed archive here; a cancel during the archive work gets
    // the same text as a failure.
    switch (result) {
    case RESULT_STARTED: Status("Backup completed successfully."); break;
    case RESULT_META_ERROR: Status("Backup not completed: Unable to create backup archive meta data."); break;
    default: Status("Backup not completed: Unable to create backup archive."); break;
    }
    if (result == RESULT_STARTED)
        ReportProgress(100);
    EndRun();
}

CBackup::EResult CBackup::WriteArchive()
{
    wxArrayString files;
    wxArrayString folders;
    FileSystem::ListDir(m_tempFolder.GetPath(), files, folders);
    wxArrayString entries;
    for (const wxString& file : files)
        if (!IsForeignSystemFile(file))
            entries.push_back(file);
    // Makes the order of the entries independent of the order in which the folder was listed.
    entries.Sort();
    // The fetched files are in the archive already; the files kept from the old one and the
    // meta document join them.
    Zip::CZipWriter* writer = m_archive.GetWriter();
    if (!writer)
        return RESULT_ARCHIVE_ERROR;
    switch (writer->AddFiles(entries, m_tempFolder.GetPath(), this)) {
    // The only place that commits: it is reached once every entry has been added, so a cancelled
    // or failed addition leaves the old archive in place.
    case Zip::CZipArchive::Result_Done: return writer->Commit() ? RESULT_STARTED : RESULT_ARCHIVE_ERROR;
    case Zip::CZipArchive::Result_Cancelled: return RESULT_CANCELLED;
    case Zip::CZipArchive::Result_Failed: return RESULT_ARCHIVE_ERROR;
    }
    return RESULT_REFUSED;
}

// --- Run ------------------------------------------------------------------------------------

void CBackup::ResetError()
{
    m_aborted = false;
    m_errorText = "Success";
}

void CBackup::EndRun()
{
    // Closed before the folder is cleared, so that the archive is no longer in use when its files
    // go.
    m_archive.Close();
    if (!ClearTempFolder())
        Status("Unable to create folder " + m_tempFolder.GetPath());
    // The run is idle before End is called, so a handler that looks at the state or starts another
    // run from there is not told that it is busy. m_disconnected is reset only after the message
    // above, which therefore stays hidden after a disconnection.
    m_state = STATE_IDLE;
    m_disconnected = false;
    StopWaitingForSync();
    GetHandler()->SetProgressMode(this, false);
    GetHandler()->End(this);
}

int CBackup::ReportProgress(double percent)
{
    // The steps' own percentages may restart (a queue per partition); the user sees the
    // run go forward only.
    const double mapped = std::clamp(GetSteps().Map(std::clamp(percent, 0.0, 100.0)), 0.0, 100.0);
    // With 60 shown, a step that restarts and maps to 40 leaves 60 on show until it passes that
    // again.
    m_shownPercent = std::max(m_shownPercent, mapped);
    SQueueProgress record;
    record.overallPercent = m_shownPercent;
    record.stepPercent = m_shownPercent;
    // The handler's answer goes back through both OnProgress methods to the queue or the archive's
    // work.
    return GetHandler()->Progress(this, record);
}

void CBackup::Status(const wxString& text)
{
    // The instrument went while a step waited: what the user reads is that, not how the
    // step then stopped.
    if (!m_disconnected)
        GetHandler()->SetStatusText(this, text);
}

// A folder that could not be set up counts as not cleared: StartBackup then refuses the run, while
// EndRun only reports it and still finishes.
bool CBackup::ClearTempFolder() { return m_tempFolder.IsOk() && m_tempFolder.Clear() == 0; }

} // namespace Orsk::FileManager::Feature
