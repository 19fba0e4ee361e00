#include "orsk/filemanager/feature/backup/backup.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/filename.h>

#include "orsk/filemanager/feature/eventsletthrough.h"
#include "orsk/filemanager/feature/ifeature.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/progressinfo.h"
#include "orsk/filemanager/queueprogress.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/protocol/filetransfer/ifiletransfer.h"

namespace Orsk::FileManager::Feature {

namespace {

// What the session and the archive work take for a cancel.

} // namespace

CBackup::CBackup(ICommandEx* manager, IFeature* handler, const SBackupSettings& settings,
                 const SBackupServices& services)
    : CBackupFeature(manager, handler),
      m_tempFolder(FileSystem::CTempFolder::Mode_RemoveWithOwner),
      m_settings(settings),
      m_services(services),
      m_folder(*manager, m_tempFolder.GetPath()),
      m_backupRun(*this, m_folder),
      m_restoreRun(*this, m_folder)
{
    ResetError();
    for (const SBackupSettings::SPartitionEntry& entry : m_settings.partitions)
        GetManager()->AddCallback(entry.index, this);
}

CBackup::~CBackup() = default;

// --- Entry ------------------------------------------------------------------------------------

CBackup::EBackupResult CBackup::Backup()
{
    if (m_state != STATE_IDLE)
        return BACKUP_BUSY;
    if (!GetManager()->IsReady())
        return BACKUP_NOT_READY;

    Prompt::SFileChoice choice;
    choice.title = "Backup";
    choice.mode = Prompt::SFileChoice::CHOOSE_SAVE;
    // An existing archive is offered for updating below, not overwritten.
    choice.confirmOverwrite = false;
    choice.folder = GetManager()->GetWorkingFolder();
    choice.fileName = m_settings.fileName;
    choice.filters.emplace_back(m_settings.typeName, m_settings.extension);
    wxArrayString paths;
    const Prompt::CSameConnection connection = SameConnection();
    // An archive chosen, or chosen for updating, holds the instrument it was chosen for: never
    // one connected meanwhile.
    const auto stillConnected = [&] {
        return connection.Holds(m_services.prompt,
                                "The instrument changed while the backup archive was chosen, so nothing was backed up.",
                                "Backup");
    };
    if (!m_services.prompt || !m_services.prompt->ChooseFiles(choice, paths) || paths.empty())
        return BACKUP_CANCELLED;
    if (!stillConnected())
        return BACKUP_CANCELLED;

    const wxFileName chosen(paths[0]);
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
    if (m_services.prompt->ShowMessage(question) != Prompt::ANSWER_OK || !stillConnected())
        return BACKUP_CANCELLED;
    return StartBackup(archivePath, true);
}

CBackup::EBackupResult CBackup::StartBackup(const wxString& archivePath, bool update)
{
    if (m_state != STATE_IDLE)
        return BACKUP_BUSY;
    if (!GetManager()->IsReady())
        return BACKUP_NOT_READY;
    m_archivePath = archivePath;
    m_archiveName = wxFileName(archivePath).GetFullName();
    if (m_backupRun.Prepare(update) != CBackupRun::RESULT_STARTED)
        return BACKUP_FOLDER_ERROR;
    m_state = STATE_BACKING_UP;
    return StartSync() ? BACKUP_STARTED : BACKUP_REFUSED;
}

CBackup::EBackupResult CBackup::Restore()
{
    if (m_state != STATE_IDLE)
        return BACKUP_BUSY;
    if (!GetManager()->IsReady())
        return BACKUP_NOT_READY;
    Prompt::SFileChoice choice;
    choice.title = "Restore";
    choice.mode = Prompt::SFileChoice::CHOOSE_OPEN;
    choice.folder = GetManager()->GetWorkingFolder();
    choice.fileName = "Backup." + m_settings.extension;
    choice.filters.emplace_back(m_settings.typeName, m_settings.extension);
    // Backups of the product's other units go back here as they are: they are offered too.
    if (const Product::CProductBase* model = Product::GetProduct())
        for (const wxString& sibling : model->GetSiblingBackupExtensions())
            choice.filters.emplace_back(m_settings.typeName + " (other units)", sibling);
    wxArrayString paths;
    const Prompt::CSameConnection connection = SameConnection();
    if (!m_services.prompt || !m_services.prompt->ChooseFiles(choice, paths) || paths.empty())
        return BACKUP_CANCELLED;
    // The archive goes into the instrument the user chose it for, never into one connected
    // meanwhile, whose files the restore would replace or delete.
    if (!connection.Holds(m_services.prompt, "The instrument changed while the backup archive was chosen, so nothing was "
                                             "restored.",
                          "Restore"))
        return BACKUP_CANCELLED;
    return RestoreFile(paths[0]);
}

CBackup::EBackupResult CBackup::RestoreFile(const wxString& path)
{
    const wxFileName chosen(path);
    GetManager()->SetWorkingFolder(chosen.GetPath());
    m_archiveName = chosen.GetFullName();
    // A unit of the product that names its backups otherwise takes them as they are: the
    // archive's content is checked against this unit once it is unpacked.
    const Product::CProductBase* model = Product::GetProduct();
    const bool known =
        chosen.GetExt().IsSameAs(m_settings.extension, false) || (model && model->TakesBackupExtension(chosen.GetExt()));
    if (!known) {
        Prompt::SMessage message;
        message.caption = "Restore";
        message.text = wxString::Format("The extension of the backup archive %s is unknown.\nPlease select an "
                                        "archive with the extension \".%s\".",
                                        m_archiveName, m_settings.extension);
        message.icon = Prompt::ICON_ERROR;
        if (m_services.prompt)
            m_services.prompt->ShowMessage(message);
        return BACKUP_CANCELLED;
    }
    m_archivePath = chosen.GetFullPath();
    if (m_state != STATE_IDLE)
        return BACKUP_BUSY;
    if (!GetManager()->IsReady())
        return BACKUP_NOT_READY;
    m_userCancelled = false;
    m_restoreRun.Prepare();
    m_state = STATE_RESTORING;
    return StartSync() ? BACKUP_STARTED : BACKUP_REFUSED;
}

bool CBackup::StartSync()
{
    const ICommand::EResult result = Synchronise();
    if (result != ICommand::RESULT_SUCCESS) {
        Status(wxString::Format("Unable to sync: %s", GetManager()->GetResultText(result)));
        EndRun();
        return false;
    }
    return true;
}

// --- Notifications ----------------------------------------------------------------------------

void CBackup::OnStateChanged(int, ICallback::EState state, const wxString& text)
{
    if (state == STATE_READY || m_state == STATE_IDLE)
        return;
    if (state == STATE_DISCONNECTED) {
        m_aborted = true;
        m_errorText = text;
        Status(wxString::Format("Backup/restore not completed: %s", text));
        const bool transferring = m_state == STATE_RESTORING && m_restoreRun.IsTransferring();
        const wxString gone = transferring ? m_restoreRun.DescribeGoneFiles() : wxString();
        GetHandler()->ShowError(this, gone.empty() ? text : text + "\n\n" + gone, "Backup / Restore Failed");
        if (m_stepping) {
            // A step waits below in the archive's work or a dialog, which let this event
            // through: the archive's work stops at its next block, and the run ends once the
            // step returns, with nothing of the archive or its folder pulled from under it.
            m_disconnected = true;
            return;
        }
        EndRun();
        return;
    }
    if (state == STATE_FAILED || state == STATE_RECONNECT) {
        // The first failure is the one the user hears of, in the words the program uses
        // everywhere else rather than the transfer client's.
        const bool noReply = text == Protocol::FileTransfer::kNoReplyText;
        if (!m_aborted)
            m_errorText = noReply ? wxString("The instrument did not reply in time") : text;
        m_aborted = true;
        m_userCancelled = m_userCancelled || (state == STATE_FAILED && text == "Cancelled");
    }
}

void CBackup::OnOperationStarted(int partition, EFileOperation operation, const wxString&)
{
    if (m_state == STATE_IDLE)
        return;
    const CPartition* live = GetManager()->GetPartition(partition);
    const wxString name = live ? live->GetName() : wxString();
    const bool comparing = m_state == STATE_RESTORING && m_restoreRun.GetState() == CRestoreRun::STATE_READING_BACK;
    wxString text;
    switch (operation) {
    case OPERATION_DOWNLOAD:
    case OPERATION_DELETE:
    case OPERATION_SWAP:
    case OPERATION_MOVE:
    case OPERATION_CLEAN: text = wxString::Format("Restoring %s partition...", name); break;
    case OPERATION_UPLOAD:
        text = wxString::Format(comparing ? "Comparing %s partition with the backup..." : "Backing up %s partition...",
                                name);
        break;
    case OPERATION_UPLOAD_CACHED: text = wxString::Format("Backing up %s partition (cached)...", name); break;
    default: return;
    }
    Status(text);
    SetProgressMode(GetManager()->IsOperationSupported(operation));
}

Progress::EProgressAnswer CBackup::OnProgress(int, EFileOperation, const SQueueProgress& progress)
{
    if (m_state == STATE_IDLE)
        return Progress::PROGRESS_CONTINUE;
    return ReportProgress(progress.overallPercent);
}

void CBackup::OnOperationDone(const SProgressInfo& info)
{
    if (m_state == STATE_IDLE)
        return;
    // A failed download may leave its file half written: the restore names it at its end.
    if (m_state == STATE_RESTORING)
        m_restoreRun.OnDone(info);
    if (info.result == RESULT_KIND_SUCCESS)
        return;
    if (info.result == RESULT_KIND_CANCELLED)
        m_userCancelled = true;
    if (!m_aborted)
        m_errorText = info.message;
    m_aborted = true;
}

void CBackup::OnReady()
{
    // Taken here, the step would run inside the archive's work it is to follow (an archive
    // written again over itself, a folder cleared while it is unpacked into).
    if (m_lettingEventsThrough > 0)
        return;
    m_stepping = true;
    Step();
    m_stepping = false;
    if (m_disconnected && m_state != STATE_IDLE)
        EndRun();
}

void CBackup::Finish(const wxString& text) { OnStateChanged(ICallback::kInstrument, STATE_FAILED, text); }

Progress::EProgressAnswer CBackup::OnProgress(double percent)
{
    {
        CEventsLetThrough events(*this);
        if (m_services.yield)
            m_services.yield();
        else if (wxAppConsole* app = wxAppConsole::GetInstance())
            app->Yield(true);
    }
    if (m_disconnected)
        return Progress::PROGRESS_CANCEL;
    return ReportProgress(percent);
}

void CBackup::Step()
{
    if (IsWaitingForSync()) {
        // What the session's own work reported is not this run's concern.
        ResetError();
        StartSync();
        return;
    }
    switch (m_state) {
    case STATE_BACKING_UP: m_backupRun.Step(); return;
    case STATE_RESTORING: m_restoreRun.Step(); return;
    case STATE_IDLE: return;
    }
}

// --- What the runs share ----------------------------------------------------------------------

void CBackup::ResetError()
{
    m_aborted = false;
    m_errorText = "Success";
}

void CBackup::EndRun()
{
    m_backupRun.Close();
    m_restoreRun.Close();
    if (!ClearTempFolder())
        Status("Unable to create folder " + m_tempFolder.GetPath());
    m_state = STATE_IDLE;
    m_disconnected = false;
    StopWaitingForSync();
    SetProgressMode(false);
    GetHandler()->End(this);
}

Progress::EProgressAnswer CBackup::ReportProgress(double percent)
{
    // The steps' own percentages may restart (a queue per partition); the user sees the
    // run go forward only.
    const double mapped = std::clamp(GetSteps().Map(std::clamp(percent, 0.0, 100.0)), 0.0, 100.0);
    m_shownPercent = std::max(m_shownPercent, mapped);
    SQueueProgress record;
    record.overallPercent = m_shownPercent;
    record.stepPercent = m_shownPercent;
    return GetHandler()->Progress(this, record);
}

void CBackup::ResetProgress()
{
    m_shownPercent = 0;
    SQueueProgress record;
    GetHandler()->Progress(this, record);
}

void CBackup::Status(const wxString& text)
{
    // The instrument went while a step waited: what the user reads is that, not how the
    // step then stopped.
    if (!m_disconnected)
        GetHandler()->SetStatusText(this, text);
}

void CBackup::ShowError(const wxString& text, const wxString& title) { GetHandler()->ShowError(this, text, title); }

void CBackup::SetProgressMode(bool measurable) { GetHandler()->SetProgressMode(this, measurable); }

bool CBackup::ClearTempFolder() { return m_tempFolder.IsOk() && m_tempFolder.Clear() == 0; }

} // namespace Orsk::FileManager::Feature
