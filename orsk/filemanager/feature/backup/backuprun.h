#pragma once

#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "orsk/filemanager/feature/backup/archivefolder.h"
#include "orsk/filemanager/feature/backup/archiveuploads.h"
#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::FileManager {
class ICommandEx;
}

namespace Orsk::FileManager::Feature {

class IBackupRunHost;

// A backup: fetches every file of the backed-up partitions straight into the archive being
// written (each under the path it has in the unpacked layout), then adds the meta document.
// Updating an existing archive unpacks it into the temporary folder first, fetches only what
// the instrument does not hold unchanged and adds the files kept. The old archive is replaced
// only by a complete new one, so a failed or cancelled run never loses the previous backup.
//
// A step machine (EState) driven by the session's OnReady through its host; GUI thread only.
class CBackupRun {
public:
    enum EState { STATE_IDLE, STATE_SYNCHRONISING, STATE_UPLOADING };

    // How a step ended: started and waiting for the session, or why not.
    enum EResult {
        RESULT_STARTED,
        RESULT_CANCELLED,      // the user cancelled the archive work
        RESULT_REFUSED,        // the session refused a command, or a file could not be described
        RESULT_ARCHIVE_ERROR,  // the archive cannot be read or written
        RESULT_FOLDER_ERROR,   // a local folder or file cannot be cleared or rewritten
        RESULT_NAME_ERROR,     // a name the instrument reported cannot name a folder
        RESULT_META_ERROR,     // the meta document cannot be written
    };

    // The archive's contents are gathered in folder.
    CBackupRun(IBackupRunHost& host, const CArchiveFolder& folder) : m_host(host), m_folder(folder) {}

    // Gets the run ready to synchronise: a new archive, or an update of an existing one.
    // RESULT_STARTED, or RESULT_FOLDER_ERROR when the temporary folder cannot be cleared.
    EResult Prepare(bool update);
    // The session is idle after the run's last commands: the next step.
    void Step();
    // The run is over; an archive not completed is dropped.
    void Close();
    EState GetState() const { return m_state; }

private:
    using Locations = std::vector<Protocol::FileTransfer::SFileLocation>;

    ICommandEx& Manager() const;
    EResult UploadForBackup();
    // Two partitions, or two banks of one, whose folders would share a name.
    EResult CheckFolderNames();
    // false (said) when the instrument would not describe a file of a backed-up partition:
    // the archive could not name it.
    bool AllFilesDescribed();
    EResult UnpackForUpdate();
    // The files to fetch, with the folder of each partition cleaned of what is fetched anew.
    EResult ListUploads(Locations& uploads);
    EResult StartUploads(const Locations& uploads);
    // Begins the new archive and names the entry of each file to fetch: its path in the
    // unpacked layout, numbered where it would meet a file kept or fetched before it.
    bool StartArchive(const Locations& uploads);
    void FinishBackup();
    EResult WriteArchive();
    EResult PruneFolders();
    bool HasSharedArchivePaths(int partition) const;
    EResult CleanPartitionFolder(int partition, bool fullRestore);
    EResult BuildUploadList(int partition, bool fullRestore, Locations& uploads);
    // The end of a backup that left out files the instrument could not read: the archive
    // lacks them, and the user hears which.
    void ReportUnreadable();

    IBackupRunHost& m_host;
    const CArchiveFolder& m_folder;
    CArchiveUploads m_archive;
    EState m_state = STATE_IDLE;
    bool m_update = false;
    // "Partition: name" of each file the instrument cannot read, which the archive lacks.
    wxArrayString m_unreadable;
};

} // namespace Orsk::FileManager::Feature
