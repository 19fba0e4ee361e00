#pragma once

#include <wx/string.h>

#include "orsk/filemanager/feature/backup/archivefolder.h"
#include "orsk/filemanager/feature/backup/backuprun.h"
#include "orsk/filemanager/feature/backup/backupservices.h"
#include "orsk/filemanager/feature/backup/backupsettings.h"
#include "orsk/filemanager/feature/backup/ibackuprunhost.h"
#include "orsk/filemanager/feature/featurekinds.h"
#include "orsk/filemanager/feature/restore/restorerun.h"
#include "orsk/filesystem/tempfolder.h"
#include "orsk/zip/izip.h"

namespace Orsk::FileManager::Feature {

// Copies every file of the backed-up partitions into one archive on the computer (a backup
// run), and puts an archive back into the instrument (a restore run). The feature holds what
// both share: the archive chosen, the temporary folder its contents are gathered in, the
// failure the session reported; each run takes its own steps.
//
// Driven by the session's OnReady; GUI thread only.
class CBackup : public CBackupFeature, public Zip::IZip, private IBackupRunHost {
public:
    // Which run goes on.
    enum ERunState : int { STATE_IDLE, STATE_BACKING_UP, STATE_RESTORING };

    CBackup(ICommandEx* manager, IFeature* handler, const SBackupSettings& settings,
            const SBackupServices& services);
    ~CBackup() override;

    // CBackupFeature
    EBackupResult Backup() override;
    EBackupResult Restore() override;
    EBackupResult RestoreFile(const wxString& path) override;

    // Starts a backup into archivePath, updating it when update is set (the archive must
    // exist then). What Backup does after its dialogs.
    EBackupResult StartBackup(const wxString& archivePath, bool update);

    ERunState GetState() const { return m_state; }
    const CRestoreRun& GetRestoreRun() const { return m_restoreRun; }
    // The folder the archive's contents are gathered in while a run goes on.
    const wxString& GetTempPath() const { return m_tempFolder.GetPath(); }

    // ICallback
    void OnStateChanged(int partition, ICallback::EState state, const wxString& text) override;
    void OnOperationStarted(int partition, EFileOperation operation, const wxString& text) override;
    Progress::EProgressAnswer OnProgress(int partition, EFileOperation operation,
                                         const SQueueProgress& progress) override;
    void OnOperationDone(const SProgressInfo& info) override;

    // CFeatureBase
    void OnReady() override;
    void Finish(const wxString& text) override;
    // A restore's transfers end with its own box, which names what the instrument lost.
    bool ReportsQueueFailures() const override { return m_state == STATE_RESTORING && m_restoreRun.IsTransferring(); }

    // IZip
    Progress::EProgressAnswer OnProgress(double percent) override;

private:
    // IBackupRunHost
    ICommandEx& Manager() const override { return *GetManager(); }
    const SBackupSettings& Settings() const override { return m_settings; }
    const SBackupServices& Services() const override { return m_services; }
    void Status(const wxString& text) override;
    void ShowError(const wxString& text, const wxString& title) override;
    void SetProgressMode(bool measurable) override;
    CProgressSteps& Steps() override { return GetSteps(); }
    Progress::EProgressAnswer ReportProgress(double percent) override;
    void ResetProgress() override;
    Zip::IZip& ArchiveWork() override { return *this; }
    void LetEventsThrough(bool on) override { m_lettingEventsThrough += on ? 1 : -1; }
    bool Aborted() const override { return m_aborted; }
    const wxString& ErrorText() const override { return m_errorText; }
    bool UserCancelled() const override { return m_userCancelled; }
    bool Disconnected() const override { return m_disconnected; }
    void ResetError() override;
    void EndRun() override;
    const wxString& ArchivePath() const override { return m_archivePath; }
    const wxString& ArchiveName() const override { return m_archiveName; }
    const wxString& TempPath() const override { return m_tempFolder.GetPath(); }
    bool ClearTempFolder() override;
    EExtracted ExtractArchive() override;
    const wxString& ArchiveRefusal() const override { return m_archiveRefusal; }
    // The unpacking and the checks alone.
    EExtracted Unpack();

    void Step();
    // The first step of a run: the synchronisation, or the wait for the session's own work
    // before it. false with the run ended when the session refuses it.
    bool StartSync();

    ERunState m_state = STATE_IDLE;
    FileSystem::CTempFolder m_tempFolder;
    wxString m_archiveName;
    wxString m_archivePath;
    wxString m_archiveRefusal;
    bool m_aborted = false;
    wxString m_errorText;
    SBackupSettings m_settings;
    SBackupServices m_services;
    bool m_userCancelled = false;
    bool m_stepping = false;      // a step runs (and may let events through)
    // How many of the run's archive work and dialogs, which let events through, go on.
    int m_lettingEventsThrough = 0;
    bool m_disconnected = false;  // the instrument went while a step ran
    double m_shownPercent = 0;
    CArchiveFolder m_folder;
    CBackupRun m_backupRun;
    CRestoreRun m_restoreRun;
};

} // namespace Orsk::FileManager::Feature
