#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "orsk/filemanager/endcheck/endcheckresult.h"
#include "orsk/filemanager/feature/backup/readbackcrcs.h"
#include "orsk/filemanager/feature/restore/restoreend.h"
#include "orsk/filemanager/feature/restore/restorefiles.h"
#include "orsk/filemanager/feature/restore/restorelosses.h"
#include "orsk/filemanager/feature/restore/restoreplan.h"
#include "orsk/filemanager/feature/restore/restorerelocations.h"
#include "orsk/filemanager/icommand.h"
#include "orsk/filemanager/localfileptr.h"
#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::Protocol::FileTransfer {
class CFile;
}

namespace Orsk::FileManager {
class CPartition;
class ICommandEx;
struct SProgressInfo;
}

namespace Orsk::FileManager::Feature {

class CArchiveFolder;
class IBackupRunHost;

// A restore: puts an archive back into the instrument. The archive is unpacked and shown to
// the user; every partition is planned before the first command, and the commands go out
// inside one snapshot, so that a refusal before the commit leaves the instrument as it was.
// Sounds that could not go back to the places the archive records go elsewhere, and the
// programs that name them by place are pointed at where they went.
//
// A step machine (EState) driven by the session's OnReady through its host; GUI thread only.
class CRestoreRun {
public:
    enum EState {
        STATE_IDLE,
        STATE_SYNCHRONISING,
        STATE_READING_BACK,  // files the instrument reports no CRC of are read back
        STATE_RESTORING,
        STATE_UP_TO_DATE,     // the restore had nothing to transfer
        STATE_RELINK_READING, // reading what the programs use, to relink moved sounds
        STATE_RELINKING,      // the programs of moved sounds are being relinked
        STATE_AWAITING_LIST,  // the session reads what the instrument reported changed first
        STATE_LISTING_END,    // the instrument is listed again, to compare with the end
        STATE_AWAITING_STOP_LIST,  // as STATE_AWAITING_LIST, after a stop
        STATE_LISTING_STOP,   // the instrument is listed again after a stop, to name its losses
    };

    // How a step ended: started and waiting for the session, or why not (said already).
    enum EResult {
        RESULT_STARTED,
        RESULT_BUSY,          // the session would not take a snapshot
        RESULT_CANCELLED,     // the user cancelled
        RESULT_REFUSED,       // the session refused a command, or the archive is damaged
        RESULT_ARCHIVE_ERROR, // the archive cannot be read or used with this instrument
        RESULT_FOLDER_ERROR,  // the temporary folder cannot be cleared
        RESULT_TOO_BIG,       // the archive does not fit into a partition
    };

    // The archive is unpacked into folder.
    CRestoreRun(IBackupRunHost& host, const CArchiveFolder& folder)
        : m_host(host), m_folder(folder),
          m_losses([this](int partition, const wxString& name) { return RestoresName(partition, name); })
    {
    }

    // Gets the run ready to synchronise.
    void Prepare();
    // The session is idle after the run's last commands: the next step.
    void Step();
    // Follows the restore's deletes and downloads as they are done, or fail.
    void OnDone(const SProgressInfo& info);
    // The run is over.
    void Close() { m_state = STATE_IDLE; }
    EState GetState() const { return m_state; }
    // Whether the run's transfers go on: their failures end with the run's own box, which
    // names what the instrument lost.
    bool IsTransferring() const;
    // What a restore that stopped says of the files it deleted and did not put back.
    wxString DescribeGoneFiles() const;

private:
    using Locations = std::vector<Protocol::FileTransfer::SFileLocation>;

    // The archive's files of a partition, with the places the archive records.
    struct SArchivedPartition {
        int partition;
        bool fullRestore;
        std::vector<CRestorePlan::SFile> files;
        Locations recorded;
    };
    // Where each archive file ends once the plan has run, by the place the archive records
    // and by partition and name.
    struct SArchivedEnd {
        const CRestorePlan::SFile* file;
        Protocol::FileTransfer::SFileLocation place;
    };
    struct SArchivedEnds {
        std::map<Protocol::FileTransfer::SFileLocation, SArchivedEnd> byRecorded;
        std::multimap<std::pair<int, wxString>, SArchivedEnd> byName;
    };

    ICommandEx& Manager() const;
    void StepTransfers();
    void StopTransfers();
    EResult StartRestore();
    EResult UnpackAndConfirm();
    // The archive's files of partitions the restore does not fill here (the unit lacks them)
    // cannot go back: the user hears which before anything is written and chooses whether the
    // rest goes back (m_leftBehind); RESULT_STARTED, or RESULT_CANCELLED (said already).
    EResult AskLeftBehind();
    // Plans the restore of every partition read from the archive and issues the plan.
    EResult IssueRestore();
    // Notes the unreadable files the archive lacks that the plan keeps or deletes.
    void NoteUnreadable(const CRestorePlan& plan);
    // What follows once the plan went out: the end of a run with nothing to send, else the
    // wait for the transfers.
    void FollowRestore(EResult issued);
    // The archive's files of each backed-up partition it has a folder for, into
    // m_archivedPartitions; RESULT_STARTED, or the refusal already shown.
    EResult ReadArchivedPartitions();
    // How the unit an archive of an earlier version was taken from numbered its partitions,
    // as its programs tell; empty where they number them as this instrument does.
    std::vector<wxString> NumberingOfProgramsPlayed() const;
    // How many entries of the archive's programs find their sound in the archive where the
    // programs number the partitions so.
    size_t EntriesFound(const std::vector<wxString>& numbering) const;
    // The instrument files read back to tell whether they hold the archive's content: those
    // of partitions that report no CRC, of a name and size the archive has, whatever their
    // size. Kind, version and size say nothing of a sound's bytes, and a read costs less
    // than the send it may spare.
    Locations FilesToReadBack() const;
    // Adds what restores the partition from the unpacked archive to the plan.
    EResult PlanPartitionRestore(const SArchivedPartition& archived, CRestorePlan& plan);
    // What the instrument holds in the partition, with what is known of each file's content.
    std::vector<CRestorePlan::SFile> PresentFiles(const CPartition& live) const;
    // The CRC the instrument reports for the file, or the one of its bytes read back.
    int64_t HeldCrc(const CPartition& live, const Protocol::FileTransfer::CFile& file) const;
    // The files of the partition's folder of the archive, with the places the archive records
    // and the blocks they need; RESULT_STARTED, or the refusal already shown.
    EResult ReadArchivedFiles(const CPartition& live, int partition, bool fullRestore,
                              std::vector<CRestorePlan::SFile>& archived, Locations& recorded, uint64_t& blocksNeeded);
    // Issues one command of the plan inside the snapshot; a refusal is shown to the user.
    ICommand::EResult IssueRestoreCommand(const CRestorePlan::SCommand& command);
    ICommand::EResult IssueDownload(const CRestorePlan::SFile& file);
    // Says which archive file the instrument would not take back, by the name the user
    // knows it by, and that nothing was changed.
    void ShowDownloadRefused(const CRestorePlan::SFile& file, ICommand::EResult result);
    void NoteDownloaded(const SProgressInfo& info);
    void NoteDownloadFailed(const SProgressInfo& info);
    // The place the download of the archive file was queued to.
    void NoteQueuedPlace(const CRestorePlan::SFile& file);
    // Whether the archive holds a file of that name for the partition.
    bool RestoresName(int partition, const wxString& name) const;
    // The end of a stopped run: one box says why, what the instrument lost and how to get it
    // back (listed: as the instrument was listed after the stop).
    void EndStopped(bool listed);

    // Finds the programs an earlier restore, or the user, relinked (m_relinkedHere): each is
    // the archive's program but for the block in its data that names its sounds, and plays
    // the archive's sounds where this restore leaves them, unchanged.
    void FindRelinkedPrograms();
    SArchivedEnds ArchivedEndsOfPlan() const;
    bool PlaysAsArchived(const CPartition& live, const Protocol::FileTransfer::CFile& program, const CRestorePlan::SFile& archived,
                         const SArchivedEnds& ends) const;
    // The archive program's entries with this instrument's numbers for their partitions, as
    // its download renumbers them.
    void Renumber(std::vector<ICommand::SDepSpec>& entries) const;
    // The archive's sound the archived program's entry names; null where it names none or
    // several.
    static const SArchivedEnd* NamedByArchive(const ICommand::SDepSpec& entry, const SArchivedEnds& ends);
    // The archive's file the instrument's entry plays once the restore is done: the file it
    // finds now, where the restore leaves it as it is; null otherwise.
    const SArchivedEnd* PlayedAfterRestore(const ICommand::SDepSpec& entry, const SArchivedEnds& ends) const;
    // Once everything is back: programs that name a moved sound by its recorded place are
    // pointed at where it went; first what they use is read, then the changed lists are sent.
    enum ERelink { RELINK_NOTHING, RELINK_WAITING, RELINK_FAILED };
    ERelink StartRelink();
    ERelink RelinkPrograms();
    ERelink RelinkFailed(const wxString& reason);
    // Lists the instrument again once the last step is done, to compare it with the end.
    void ListForEnd();
    // The instrument as the session lists it now against the end the restore had to reach.
    // Notes, for the end box, the archive's programs that play a file left out.
    EndCheck::CEndCheckResult CheckEnd();
    // The end of a restore that went through, or had nothing to send, as the end check found
    // the instrument: "successfully" or "up to date" only where it holds that end. One box
    // names each difference, which files went elsewhere than the archive records and what the
    // instrument had no place for.
    void CompleteRestore(const EndCheck::CEndCheckResult& end);

    IBackupRunHost& m_host;
    const CArchiveFolder& m_folder;
    EState m_state = STATE_IDLE;
    CRestoreFiles m_restoreFiles;
    std::vector<SArchivedPartition> m_archivedPartitions;
    CReadBackCrcs m_readBack;
    CRestoreLosses m_losses;
    CRestoreRelocations m_relocations;
    // Programs an earlier restore relinked, by place: the archive CRC they count as.
    std::map<Protocol::FileTransfer::SFileLocation, int64_t> m_relinkedHere;
    // "Partition: name" of each archive file the restore has no place for on the instrument.
    wxArrayString m_leftBehind;
    // What the end box names beside the files left behind.
    struct SNotRestored {
        // "Partition: name" of each instrument file it cannot read that the archive lacks,
        // kept as it is, and of each such file deleted to make room for the archive's.
        wxArrayString unreadableKept;
        wxArrayString unreadableDeleted;
        // "Program "name": its piano "name"" of each archive program that plays a file left out.
        wxArrayString playingLeftOut;
    };
    SNotRestored m_notRestored;
    // The partitions of the instrument the archive was taken from, by the numbers its
    // programs name them by; empty where the archive does not say.
    std::vector<wxString> m_numberedPartitions;
    bool m_restoreSent = false;  // the restore issued transfers (it was not up to date)
    CRestoreEnd m_end;
};

} // namespace Orsk::FileManager::Feature
