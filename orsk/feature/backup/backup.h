#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <utility>
#include <vector>

#include <wx/string.h>

#include "orsk/feature/backup/archiveuploads.h"
#include "orsk/feature/backup/backupservices.h"
#include "orsk/feature/backup/backupsettings.h"
#include "orsk/feature/backup/readbackcrcs.h"
#include "orsk/feature/featurekinds.h"
#include "orsk/feature/restore/restoreplan.h"
#include "orsk/filemanager/icommand.h"
#include "orsk/filemanager/localfileptr.h"
#include "orsk/filesystem/tempfolder.h"
#include "orsk/zip/izip.h"

namespace Orsk::Product {
class CProductBase;
}

namespace Orsk::FileManager {
class CLocalFileCollection;
class CPartition;
}

namespace Orsk::FileManager::Feature {

// Copies every file of the backed-up partitions into one archive on the computer, and puts
// an archive back into the instrument. A backup synchronises and fetches every file straight
// into the archive being written (each under the path it has in the unpacked layout), then
// adds the meta document. Updating an existing archive unpacks it into a temporary folder
// first, fetches only what the instrument does not hold unchanged and adds the files kept.
// The old archive is replaced only by a complete new one, so a failed or cancelled run never
// loses the previous backup.
//
// A step machine (ERunState) driven by the session's OnReady; GUI thread only.
class CBackup : public CBackupFeature, public Zip::IZip {
public:
    enum ERunState : int {
        STATE_IDLE = 0,
        STATE_SYNC_BACKUP = 1,
        STATE_UPLOADING = 2,
        STATE_SYNC_RESTORE = 3,
        STATE_RESTORING = 4,
        STATE_RESTORE_UP_TO_DATE = 5,  // the restore had nothing to transfer
        STATE_RELINK_READING = 6,      // reading what the programs use, to relink moved sounds
        STATE_RELINKING = 7,           // the programs of moved sounds are being relinked
        STATE_RESTORE_READING = 8,     // files the instrument reports no CRC of are read back
    };

    // The answers of the entry points and of the inner steps.
    enum EResult : int {
        RESULT_STARTED = 0,
        RESULT_BUSY = 3,           // a run is under way
        RESULT_NOT_READY = 4,      // the session is not ready
        RESULT_CANCELLED = 5,      // the user cancelled (a dialog, or the archive work)
        RESULT_REFUSED = 6,        // the session refused a command, or the archive is damaged
        RESULT_ARCHIVE_ERROR = 7,  // the archive cannot be read or used with this instrument
        RESULT_FOLDER_ERROR = 8,   // a local folder or file cannot be cleared or rewritten
        RESULT_NAME_ERROR = 9,     // a name the instrument reported cannot name a folder
        RESULT_TOO_BIG = 12,       // the archive does not fit into a partition
        RESULT_META_ERROR = 13,    // the meta document cannot be written or read
    };

    CBackup(ICommandEx* manager, IFeature* handler, const SBackupSettings& settings,
            const SBackupServices& services);
    ~CBackup() override;

    // CBackupFeature
    int Backup() override;
    int Restore() override;
    int RestoreFile(const wxString& path) override;

    // Starts a backup into archivePath, updating it when update is set (the archive must
    // exist then). What Backup does after its dialogs.
    int StartBackup(const wxString& archivePath, bool update);

    ERunState GetState() const { return m_state; }
    // The folder the archive's contents are gathered in while a run goes on.
    const wxString& GetTempPath() const { return m_tempFolder.GetPath(); }

    // ICallback
    void OnStateChanged(int partition, ICallback::EState state, const wxString& text) override;
    void OnOperationStarted(int partition, EFileOperation operation, const wxString& text) override;
    int OnProgress(int partition, EFileOperation operation, const SQueueProgress& progress) override;
    void OnOperationDone(const SProgressInfo& info) override;

    // CFeatureBase
    void OnReady() override;
    void Finish(const wxString& text) override;
    // A restore's transfers end with its own box, which names what the instrument lost.
    bool ReportsQueueFailures() const override
    {
        return m_state == STATE_RESTORING || m_state == STATE_RELINK_READING || m_state == STATE_RELINKING;
    }

    // IZip
    int OnProgress(double percent) override;

private:
    using Locations = std::vector<Protocol::FileTransfer::SFileLocation>;

    // The weights of the steps of a run.
    static constexpr uint32_t kWeightSync = 2;
    static constexpr uint32_t kWeightVerify = 10;  // unpacking (and planning a restore)
    static constexpr uint32_t kWeightTransfer = 100;
    static constexpr uint32_t kWeightArchive = 10;

    // Files other systems leave in folders; never part of an archive, never restored.
    static bool IsForeignSystemFile(const wxString& path);

    void Step();
    // The first step of a run: the synchronisation, or the wait for the session's own work
    // before it. RESULT_STARTED, or RESULT_REFUSED with the run ended.
    EResult StartSync();
    void ResetError();
    void EndRun();
    // Shows percent (0 to 100) of the whole run; the shown progress never goes back.
    int ReportProgress(double percent);
    void Status(const wxString& text);

    // Backup steps.
    EResult UploadForBackup();
    // Begins the new archive and names the entry of each file to fetch: its path in the
    // unpacked layout, numbered where it would meet a file kept or fetched before it.
    bool StartArchive(const Locations& uploads);
    void FinishBackup();
    EResult WriteArchive();
    EResult PruneFolders();
    bool HasSharedArchivePaths(int partition) const;
    // false (said) when the instrument would not describe a file of a backed-up partition:
    // the archive could not name it.
    bool AllFilesDescribed();
    EResult CleanPartitionFolder(int partition, bool fullRestore);
    EResult BuildUploadList(int partition, bool fullRestore, Locations& uploads);

    // Restore steps.
    void StepRestore();
    EResult StartRestore();
    // Plans the restore of every partition read from the archive and issues the plan.
    EResult IssueRestore();
    // What follows once the plan went out: the end of a run with nothing to send, else the
    // wait for the transfers.
    void FollowRestore(EResult issued);
    // The archive's files of each backed-up partition it has a folder for, into
    // m_archivedPartitions; RESULT_STARTED, or the refusal already shown.
    EResult ReadArchivedPartitions();
    // The instrument files worth reading back to tell whether they hold the archive's
    // content: small ones of partitions that report no CRC, of a name and size the archive
    // has.
    Locations FilesToReadBack() const;
    // The archive's files of a partition, with the places the archive records.
    struct SArchivedPartition {
        int partition;
        bool fullRestore;
        std::vector<CRestorePlan::SFile> files;
        Locations recorded;
    };
    // Adds what restores the partition from the unpacked archive to the plan.
    EResult PlanPartitionRestore(const SArchivedPartition& archived, CRestorePlan& plan);
    // What the instrument holds in the partition, with what is known of each file's content.
    std::vector<CRestorePlan::SFile> PresentFiles(const CPartition& live) const;
    // The CRC the instrument reports for the file, or the one of its bytes read back.
    int64_t HeldCrc(const CPartition& live, const Protocol::FileTransfer::CFile& file) const;
    // How the plan may treat the partition's files.
    static CRestorePlan::SPartition PlanningOf(const CPartition& live, bool fullRestore);
    // Finds the programs an earlier restore relinked (m_relinkedHere): each is the archive's
    // program but for the block in its data that names its sounds, and plays the archive's
    // sounds where this restore leaves them, unchanged.
    void FindRelinkedPrograms();
    // Where each archive file ends once the plan has run, by the place the archive records.
    struct SArchivedEnd {
        const CRestorePlan::SFile* file;
        Protocol::FileTransfer::SFileLocation place;
    };
    // By the place the archive records each file at, and by partition and name.
    struct SArchivedEnds {
        std::map<Protocol::FileTransfer::SFileLocation, SArchivedEnd> byRecorded;
        std::multimap<std::pair<int, wxString>, SArchivedEnd> byName;
    };
    bool PlaysAsArchived(const CPartition& live, const Protocol::FileTransfer::CFile& program,
                         const CRestorePlan::SFile& archived, const SArchivedEnds& ends) const;
    // The archive's sound the archived program's entry names; null where it names none or
    // several.
    static const SArchivedEnd* NamedByArchive(const ICommand::SDepSpec& entry, const SArchivedEnds& ends);
    // The archive's file the instrument's entry plays once the restore is done: the file it
    // finds now, where the restore leaves it as it is; null otherwise.
    const SArchivedEnd* PlayedAfterRestore(const ICommand::SDepSpec& entry, const SArchivedEnds& ends) const;
    // The files of the partition's folder of the archive, with the places the archive records
    // and the blocks they need; RESULT_STARTED, or the refusal already shown.
    EResult ReadArchivedFiles(const CPartition& live, int partition, bool fullRestore,
                              std::vector<CRestorePlan::SFile>& archived, Locations& recorded, uint64_t& blocksNeeded);
    // false (shown) when the archive's files need more blocks than the partition has.
    bool FitsPartition(const CPartition& live, uint64_t blocksNeeded);
    // Refuses the archive whose files need more blocks than the partition can give them.
    void ShowTooBig(const CPartition& live, uint64_t blocksNeeded, uint64_t blocksHeld);
    // Refuses the archive for the reason, which completes "Archive contains ".
    void ShowArchiveNotValid(const wxString& reason);
    // Whether the partition compares files by their times too.
    static bool IsTimed(const CPartition& live);
    // Issues one command of the plan inside the snapshot; a refusal is shown to the user.
    ICommand::EResult IssueRestoreCommand(const CRestorePlan::SCommand& command);
    // Follows the restore's deletes and downloads as they are done.
    void NoteRestoreStep(const SProgressInfo& info);
    // What a restore that stopped says of the files it deleted and did not put back.
    wxString DescribeGoneFiles() const;
    // Where the archive file of the entry was recorded and where it goes instead, when the
    // instrument cannot give it its place (a partition that files it by category, a bank or
    // location the partition does not have).
    void NoteRelocation(const Protocol::FileTransfer::SFileLocation& recorded,
                        const Protocol::FileTransfer::SFileLocation& placed, const wxString& name, size_t entry);
    // The place a download of the archive file was queued to.
    void NoteQueuedPlace(const CRestorePlan::SFile& file);
    // Once everything is back: programs that name a moved sound by its recorded place are
    // pointed at where it went; first what they use is read, then the changed lists are sent.
    enum ERelink { RELINK_NOTHING, RELINK_WAITING, RELINK_FAILED };
    ERelink StartRelink();
    ERelink RelinkPrograms();
    // The end of a restore that went through; says which files moved.
    void CompleteRestore();
    void ReportUpToDate();
    wxString DescribeRelocations() const;
    // The place as the user reads it in the file list: the bank's label and the location's.
    static wxString PlaceText(const CPartition* live, const Protocol::FileTransfer::SFileLocation& place);
    // The progress shown goes back to 0.
    void ResetProgress();

    // Unpacks m_archivePath into the temporary folder and checks it: no more files than the
    // instrument has places for, made on a product it can go back to, accepted by the model.
    EResult ExtractArchive();
    size_t MostArchivedFiles();
    static bool CanRestoreInto(int productId, const Product::CProductBase& model);
    void ShowArchiveError(const wxString& text);

    // Where the file of an instrument partition and bank lives in the temporary folder.
    wxString PartitionFolder(int partition) const;
    wxString BankFolder(int partition, int bank) const;
    wxString ArchivePath(int partition, const Protocol::FileTransfer::CFile& file) const;
    // Removes a folder below the temporary folder, never anything else.
    bool RemoveInside(const wxString& path) const;
    bool ClearTempFolder();

    ERunState m_state = STATE_IDLE;
    FileSystem::CTempFolder m_tempFolder;
    CArchiveUploads m_archive;
    wxString m_archiveName;
    wxString m_archivePath;
    bool m_aborted = false;
    wxString m_errorText;
    bool m_update = false;
    SBackupSettings m_settings;
    SBackupServices m_services;
    int m_contentVersion = 0;
    // The restore's archive files, by the plan's entry numbers, with the partition they go
    // into and the names they take there.
    struct SRestoreFile {
        CLocalFilePtr file;
        int partition;
        wxString name;
    };
    std::vector<SRestoreFile> m_restoreFiles;
    std::vector<SArchivedPartition> m_archivedPartitions;
    CReadBackCrcs m_readBack;
    // Whether the archive holds a file of that name for the partition.
    bool RestoresName(int partition, const wxString& name) const;
    // Whether the session sees a file of that name in the partition, not merely queued.
    bool HoldsWhole(int partition, const wxString& name) const;
    // The restore's deletes in the order they run (a delete reports its partition only):
    // each place, the name of its file and whether it makes room for an archive file. And
    // the files deleted to make room and not yet replaced: one the archive holds until a
    // file of its name is back, another once a file takes its place.
    struct SPendingDelete {
        Protocol::FileTransfer::SFileLocation location;
        wxString name;
        bool makesRoom;
    };
    std::deque<SPendingDelete> m_pendingDeletes;
    std::map<Protocol::FileTransfer::SFileLocation, wxString> m_gone;
    struct SRelocation {
        Protocol::FileTransfer::SFileLocation recorded;
        Protocol::FileTransfer::SFileLocation placed;  // no bank or location until queued
        wxString name;
        size_t entry;
    };
    // Whether programs that name the recorded place may be pointed at where it went.
    bool Followable(const SRelocation& relocation) const;
    std::vector<SRelocation> m_relocations;
    // Programs an earlier restore relinked, by place: the archive CRC they count as.
    std::map<Protocol::FileTransfer::SFileLocation, int64_t> m_relinkedHere;
    size_t m_relinked = 0;        // programs pointed at moved sounds
    bool m_restoreSent = false;   // the restore issued transfers (it was not up to date)
    bool m_userCancelled = false;
    bool m_stepping = false;      // a step runs (and may let events through)
    bool m_disconnected = false;  // the instrument went while a step ran
    double m_shownPercent = 0;
};

} // namespace Orsk::FileManager::Feature
