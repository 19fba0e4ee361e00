/*
 * Carries a backup through its states, one Step call at a time, each made once the session is
 * idle. After the synchronisation it checks names and descriptions, unpacks and thins out the old
 * archive if this is an update, and starts one upload of what is missing into m_archive. The
 * temporary folder holds just what is kept from the old archive, and later the meta document;
 * fetched files go straight to the writer. FinishBackup joins the two and commits. The helpers
 * pass failures up as an EResult, and Step then ends the run.
 */
#include "orsk/filemanager/feature/backup/backuprun.h"

#include <algorithm>
#include <set>

#include <wx/filename.h>

#include "orsk/filemanager/feature/backupmeta/backupmetadata.h"
#include "orsk/filemanager/feature/backup/backuparchive.h"
#include "orsk/filemanager/feature/backup/backupservices.h"
#include "orsk/filemanager/feature/backup/backupsettings.h"
#include "orsk/filemanager/feature/backup/ibackuprunhost.h"
#include "orsk/filemanager/feature/backup/placetext.h"
#include "orsk/filemanager/feature/progresssteps.h"
#include "orsk/filemanager/feature/restore/leftbehind.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfileptr.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/filenames/containerrewrite.h"
#include "orsk/filemanager/util/filenames/namechecks.h"
#include "orsk/filestream/metadata.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/protocol/filetransfer/bankinfo.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "orsk/filemanager/util/transfercheck/filecompare.h"
#include "orsk/filemanager/util/transfercheck/modelpartition.h"
#include "orsk/zip/ziparchive.h"
#include "orsk/zip/zipwriter.h"

namespace Orsk::FileManager::Feature {

using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::SBankInfo;

namespace {

// The weights of the steps of a backup.
constexpr uint32_t kWeightSync = 2;
constexpr uint32_t kWeightVerify = 10;  // unpacking the archive updated
constexpr uint32_t kWeightTransfer = 100;
constexpr uint32_t kWeightArchive = 10;

// The folder names of a partition's banks, in bank order.
std::vector<wxString> BankFolderNames(const CPartition& live)
{
    std::vector<wxString> names;
    const auto& info = live.GetInfo();
    for (size_t bank = 0; bank < info.RealBankCount(); ++bank)
        names.push_back(info.banks[bank].GetName());
    return names;
}

// The comparison of a download goes by time where the model asks for it; a backup must
// not keep a file whose content changed at the same time, so it checks what the instrument
// reports of the content as well: the size, and the CRC where the partition reports one.
bool HasSameContent(const CPartition& live, const CLocalFilePtr& local, const CFile& match)
{
    FileStream::EResult status = FileStream::FS_SUCCESS;
    const FileStream::CMetaData* meta = local->GetMetaData(&status);
    // Meta data that cannot be read counts as a difference, so in doubt the file is fetched again
    // rather than kept. The same holds below when the local CRC cannot be computed.
    if (status != FileStream::FS_SUCCESS || !meta || meta->GetSize() != match.GetSize())
        return false;
    if (!live.GetInfo().HasFlag(Protocol::FileTransfer::SPartitionInfo::FLAG_CRC_VALID))
        return true;
    int32_t crc = -1;
    Util::SCmpFileRes unused;
    return Util::GetLocalCrc(local, &crc, &unused) && crc == match.GetCRC();
}

bool HasRepeats(const std::vector<wxString>& names)
{
    // A set drops repeats, so a smaller size gives them away: "A", "B", "A" makes a set of 2 from
    // 3 names.
    return std::set<wxString>(names.begin(), names.end()).size() != names.size();
}

} // namespace

ICommandEx& CBackupRun::Manager() const { return m_host.Manager(); }

CBackupRun::EResult CBackupRun::Prepare(bool update)
{
    // An update of an archive that does not exist becomes a new backup. The later steps must ask
    // m_update, not what the caller wanted.
    m_update = update && FileSystem::FileExists(m_host.ArchivePath());
    m_unreadable.clear();
    // WriteArchive adds what it finds in this folder, so leftovers of an earlier run would end up
    // in the new archive.
    if (!m_host.ClearTempFolder())
        return RESULT_FOLDER_ERROR;
    // A new backup replaces an archive found at the path only once it is complete, as an
    // update does: nothing is removed before.
    m_host.Status("Synchronizing...");
    CProgressSteps& steps = m_host.Steps();
    // The steps added here must match the NextStep calls made later: one in ExtractArchive, for an
    // update only, one in StartUploads and one in FinishBackup. The weights add up to 112 for a
    // new backup and 122 for an update.
    steps.Reset();
    steps.AddStep(kWeightSync);
    if (m_update)
        steps.AddStep(kWeightVerify);
    steps.AddStep(kWeightTransfer);
    steps.AddStep(kWeightArchive);
    m_host.ResetProgress();
    m_host.ResetError();
    m_state = STATE_SYNCHRONISING;
    return RESULT_STARTED;
}

void CBackupRun::Step()
{
    switch (m_state) {
    case STATE_SYNCHRONISING:
        if (m_host.Aborted()) {
            m_host.Status(wxString::Format("Backup not completed: %s", m_host.ErrorText()));
            m_host.EndRun();
            return;
        }
        if (UploadForBackup() != RESULT_STARTED)
            m_host.EndRun();
        return;
    case STATE_UPLOADING: {
        // The fetched files reach the disk behind the transfer: a disk that refused the last
        // of them fails the run here, as one that refused an earlier one failed its fetch.
        Zip::CZipWriter* writer = m_archive.GetWriter();
        // The wait comes before the test for an abort, so an aborted run also lets its pending
        // writes end and the writer's error state is settled when the message is chosen. Having no
        // writer passes here; WriteArchive then reports it as an archive error.
        const bool written = writer == nullptr || writer->AwaitWrites();
        if (m_host.Aborted() || !written) {
            // A fetch the archive refused failed for the archive's sake: its reason is the one to tell.
            m_host.Status(wxString::Format("Backup not completed: %s",
                                           writer && !writer->IsOk() ? writer->GetError() : m_host.ErrorText()));
            m_host.EndRun();
            return;
        }
        FinishBackup();
        return;
    }
    case STATE_IDLE:
        return;
    }
}

void CBackupRun::Close()
{
    m_archive.Close();
    // A Step call that still arrives after this does nothing.
    m_state = STATE_IDLE;
}

CBackupRun::EResult CBackupRun::UploadForBackup()
{
    // The results are tested as truth values here and in the callers below, which works because
    // RESULT_STARTED is the first enumerator and so zero. It must stay first. The order of the
    // calls matters too: the checks come before the costly unpacking, and the listing compares the
    // instrument with the unpacked files.
    if (const EResult checked = CheckFolderNames())
        return checked;
    if (!AllFilesDescribed())
        return RESULT_REFUSED;
    if (m_update)
        if (const EResult unpacked = UnpackForUpdate())
            return unpacked;
    Locations uploads;
    if (const EResult listed = ListUploads(uploads))
        return listed;
    return StartUploads(uploads);
}

CBackupRun::EResult CBackupRun::CheckFolderNames()
{
    // Two partitions, or two banks of one, that would share a folder would mix their files.
    std::vector<wxString> partitionFolders;
    for (const SBackupSettings::SPartitionEntry& entry : m_host.Settings().partitions) {
        const CPartition* live = Manager().GetPartition(entry.index);
        // A partition in the settings that the instrument does not have has no files to mix, so it
        // is passed over.
        if (!live)
            continue;
        // The names are compared in the form they take as folders, so two partitions whose names
        // differ on the instrument but convert to the same folder name are caught as well.
        partitionFolders.push_back(SBankInfo::ToPathComponent(live->GetName()));
        if (HasRepeats(BankFolderNames(*live))) {
            m_host.Status(wxString::Format("Unable to start backup: Two banks of the %s partition have the same name.",
                                           live->GetName()));
            return RESULT_NAME_ERROR;
        }
    }
    if (HasRepeats(partitionFolders)) {
        m_host.Status("Unable to start backup: Two partitions have the same name.");
        return RESULT_NAME_ERROR;
    }
    return RESULT_STARTED;
}

bool CBackupRun::AllFilesDescribed()
{
    for (const SBackupSettings::SPartitionEntry& entry : m_host.Settings().partitions) {
        const CPartition* live = Manager().GetPartition(entry.index);
        if (!live)
            continue;
        for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it) {
            // The first such file ends the whole backup, unlike a broken file, which
            // BuildUploadList merely leaves out. This runs before the unpacking and before the new
            // archive is started.
            if (it->second->IsDescribed())
                continue;
            const wxString where = wxString::Format("%s %s", live->GetName(), PlaceText(live, it->second->GetFileLocation()));
            m_host.Status(wxString::Format("Backup not completed: The instrument could not describe the %s at %s.",
                                           Util::ModelPartition(live).GetItemNoun(), where));
            m_host.ShowError(
                wxString::Format("The instrument could not describe the %s at %s, so the backup could not store it "
                                 "under its name. The backup archive was left as it was.\n\nPlease run the backup "
                                 "again.",
                                 Util::ModelPartition(live).GetItemNoun(), where),
                "Backup / Restore Failed");
            return false;
        }
    }
    return true;
}

CBackupRun::EResult CBackupRun::UnpackForUpdate()
{
    // Prepare cleared the folder before the synchronisation. It is cleared again here so that the
    // unpacked archive is the only thing the pruning and comparing below get to see.
    if (!m_host.ClearTempFolder())
        return RESULT_FOLDER_ERROR;
    const EExtracted extracted = m_host.ExtractArchive();
    switch (extracted) {
    case EXTRACTED: return RESULT_STARTED;
    case EXTRACT_CANCELLED: m_host.Status("Backup not completed: Cancelled"); return RESULT_CANCELLED;
    case EXTRACT_REFUSED: break;
    }
    // The extraction sets this text only when the archive belongs to another product or the model
    // rejects its version. For an unreadable archive or meta document it is empty, and the general
    // wording is used.
    const wxString& refusal = m_host.ArchiveRefusal();
    m_host.Status("Backup failed: " + (refusal.empty() ? wxString("Archive extraction error") : refusal));
    return RESULT_ARCHIVE_ERROR;
}

CBackupRun::EResult CBackupRun::ListUploads(Locations& uploads)
{
    m_host.Status("Building file list...");
    if (m_update) {
        // Only an update has unpacked folders to thin out. This goes first so that the loop below
        // deals only with folders of partitions being backed up.
        if (const EResult pruned = PruneFolders()) {
            m_host.Status("Unable to clean out local dir.");
            return pruned;
        }
    }
    for (const SBackupSettings::SPartitionEntry& entry : m_host.Settings().partitions) {
        // Both calls below must get the same value. If the cleaning kept files while the listing
        // asked for the whole partition, those files would be fetched a second time and stored
        // under numbered names beside the kept ones. The cleaning must also come first, because
        // the listing takes a file found at its archive path as one that was kept.
        const bool whole = entry.fullRestore || HasSharedArchivePaths(entry.index);
        if (const EResult cleaned = CleanPartitionFolder(entry.index, whole)) {
            m_host.Status("Unable to clean out local dir.");
            return cleaned;
        }
        if (const EResult listed = BuildUploadList(entry.index, whole, uploads))
            return listed;
    }
    return RESULT_STARTED;
}

CBackupRun::EResult CBackupRun::StartUploads(const Locations& uploads)
{
    // The uploads must be complete and the folders cleaned by now, since the entry names are
    // chosen around the files that were kept.
    if (!StartArchive(uploads)) {
        m_host.Status(wxString::Format("Unable to start backup: %s", m_archive.GetError()));
        return RESULT_ARCHIVE_ERROR;
    }
    m_host.Steps().NextStep();
    m_host.ResetError();
    m_host.Status("Backing up...");
    // Set before the upload is requested, so that the next Step takes the branch that finishes the
    // archive.
    m_state = STATE_UPLOADING;
    // Nothing new to fetch (every file kept, or nothing to back up): the archive is written
    // at once.
    if (uploads.empty()) {
        FinishBackup();
        // Returned even if FinishBackup failed: it has already reported the outcome and ended the
        // run, and an error here would make Step end it a second time.
        return RESULT_STARTED;
    }
    // The transfer goes on after this call returns, so the sink is a member that outlives it.
    const ICommand::EResult result = Manager().UploadToSink(uploads, &m_archive);
    if (result != ICommand::RESULT_SUCCESS) {
        m_host.Status(wxString::Format("Unable to start backup: %s", Manager().GetResultText(result)));
        return RESULT_REFUSED;
    }
    return RESULT_STARTED;
}

bool CBackupRun::StartArchive(const Locations& uploads)
{
    if (!m_archive.Start(m_host.ArchivePath()))
        return false;
    const wxString& root = m_host.TempPath();
    wxArrayString kept;
    wxArrayString folders;
    FileSystem::ListDir(root, kept, folders);
    std::set<wxString> taken(kept.begin(), kept.end());
    // The meta document is not on disk yet, FinishBackup writes it later. Reserving its path now
    // makes a fetched file that would land there take a number instead.
    taken.insert(CBackupMetaData::PathIn(root));
    for (const Protocol::FileTransfer::SFileLocation& location : uploads) {
        const CPartition* live = Manager().GetPartition(location.partition);
        CFile* file = nullptr;
        if (!live || live->FindFileByLocation(location, file) != CPartition::PARTITION_DONE || !file)
            continue;  // not listed: its upload fails and says so
        // Names are checked against the set and not the disk, because fetched files do not appear
        // in the temporary folder. Each chosen path joins the set, so of two uploads with the same
        // archive path the first keeps it and the second is numbered.
        const wxString path = Util::UniqueLocalPath(m_folder.ArchivePath(location.partition, *file),
                                                    [&taken](const wxString& candidate) { return taken.count(candidate) != 0; });
        taken.insert(path);
        m_archive.SetEntryName(location, m_folder.EntryName(path));
    }
    return true;
}

void CBackupRun::FinishBackup()
{
    m_host.Status("Finishing backup...");
    m_host.Steps().NextStep();
    // This value stands if the meta document cannot be written, as WriteArchive is then skipped.
    EResult result = RESULT_META_ERROR;
    const Product::CProductBase* model = Product::GetProduct();
    SBackupOrigin origin;
    if (model) {
        origin.productId = static_cast<int>(model->GetCaps().productId);
        origin.productVersion = static_cast<int>(model->GetCaps().osVersion);
        origin.productBuild = static_cast<int>(model->GetCaps().osBuild);
        origin.contentVersion = model->GetContentVersion();
    }
    origin.managerVersion = m_host.Services().managerVersion;
    origin.managerBuild = m_host.Services().managerBuild;
    // The list covers the instrument's partitions by index, not just those backed up. A missing
    // one adds an empty name, so that a name's position stays equal to its partition index.
    for (int partition = 0; partition < m_host.Manager().GetPartitionCount(); ++partition) {
        const CPartition* live = m_host.Manager().GetPartition(partition);
        origin.partitions.push_back(live ? live->GetName() : wxString());
    }
    // The document has to be in the temporary folder before WriteArchive runs, which picks up the
    // files it finds there.
    if (WriteBackupMetaData(m_host.TempPath(), origin))
        result = WriteArchive();

    switch (result) {
    case RESULT_STARTED:
        // Files left out do not make the run fail: the archive is committed by now, and only the
        // message differs.
        if (m_unreadable.empty())
            m_host.Status("Backup completed successfully.");
        else
            ReportUnreadable();
        break;
    case RESULT_META_ERROR: m_host.Status("Backup not completed: Unable to create backup archive meta data."); break;
    default: m_host.Status("Backup not completed: Unable to create backup archive."); break;
    }
    // A failed or cancelled run keeps the progress it had reached.
    if (result == RESULT_STARTED)
        m_host.ReportProgress(100);
    m_host.EndRun();
}

void CBackupRun::ReportUnreadable()
{
    m_host.Status(wxString::Format("Backup completed, but the archive lacks %zu %s the instrument could not read.",
                                   m_unreadable.size(), m_unreadable.size() == 1 ? "file" : "files"));
    m_host.ShowError("The instrument could not read these files, so the backup archive lacks them:\n" +
                         ListLines(m_unreadable) +
                         "\n\nThe other files were backed up. A restore of an older backup that holds them puts "
                         "them back.",
                     "Backup Incomplete");
}

CBackupRun::EResult CBackupRun::WriteArchive()
{
    wxArrayString files;
    wxArrayString folders;
    FileSystem::ListDir(m_host.TempPath(), files, folders);
    wxArrayString entries;
    // System files that are foreign to the archive's layout may lie in the folder and are not
    // packed.
    for (const wxString& file : files)
        if (!CArchiveFolder::IsForeignSystemFile(file))
            entries.push_back(file);
    entries.Sort();
    // The fetched files are in the archive already; the files kept from the old one and the
    // meta document join them.
    Zip::CZipWriter* writer = m_archive.GetWriter();
    if (!writer)
        return RESULT_ARCHIVE_ERROR;
    switch (writer->AddFiles(entries, m_host.TempPath(), &m_host.ArchiveWork())) {
    // Adding the files is not enough: the new archive takes the place of the old one only with
    // Commit. A cancelled or failed addition returns without it, and the old archive stays.
    case Zip::CZipArchive::Result_Done: return writer->Commit() ? RESULT_STARTED : RESULT_ARCHIVE_ERROR;
    case Zip::CZipArchive::Result_Cancelled: return RESULT_CANCELLED;
    case Zip::CZipArchive::Result_Failed: return RESULT_ARCHIVE_ERROR;
    }
    // Reached only if AddFiles returns a value outside the three cases.
    return RESULT_REFUSED;
}

CBackupRun::EResult CBackupRun::PruneFolders()
{
    const wxString& root = m_host.TempPath();
    wxArrayString files;
    wxArrayString folders;
    FileSystem::ListDir(root, files, folders);
    // A folder stays if it is that of a backed-up partition or, one level down, of a bank this
    // partition has now. With the partition "Piano" and its bank "Grand", "Piano" and
    // "Piano/Grand" stay, while "Piano/Old" and "Piano/Grand/Sub" go. Partitions missing from the
    // settings or the instrument therefore drop out of the updated archive.
    for (const wxString& folder : folders) {
        wxFileName relative(folder);
        relative.MakeRelativeTo(root);
        // The 0 turns off the escape character of wxSplit, which is a backslash by default and
        // would clash with the path separator on Windows.
        const wxArrayString parts = wxSplit(relative.GetFullPath(), wxFileName::GetPathSeparator(), 0);
        if (parts.empty())
            continue;
        bool keep = false;
        for (const SBackupSettings::SPartitionEntry& entry : m_host.Settings().partitions) {
            const CPartition* live = Manager().GetPartition(entry.index);
            if (!live || SBankInfo::ToPathComponent(live->GetName()) != parts[0])
                continue;
            if (parts.size() == 1) {
                keep = true;
            } else if (parts.size() == 2) {
                for (const wxString& bank : BankFolderNames(*live))
                    keep = keep || bank == parts[1];
            }
        }
        // The list was read before the first removal, so a folder may already have gone together
        // with its parent.
        if (!keep && FileSystem::DirExists(folder) && !m_folder.RemoveInside(folder))
            return RESULT_FOLDER_ERROR;
    }
    return RESULT_STARTED;
}

// Two files whose names clean to one file name (or repeat, where the partition allows it)
// cannot both keep the path the archive gives them: the upload numbers the later ones, and
// an update could no longer tell by path which archived file is which instrument file.
bool CBackupRun::HasSharedArchivePaths(int partition) const
{
    const CPartition* live = Manager().GetPartition(partition);
    if (!live)
        return false;
    std::set<wxString> paths;
    for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it)
        if (!paths.insert(m_folder.ArchivePath(partition, *it->second)).second)
            return true;
    return false;
}

CBackupRun::EResult CBackupRun::CleanPartitionFolder(int partition, bool fullRestore)
{
    const wxString folder = m_folder.PartitionFolder(partition);
    const CPartition* live = Manager().GetPartition(partition);
    // A new backup, a partition to be fetched whole and one the instrument lacks have nothing to
    // keep.
    if (!m_update || fullRestore || !live) {
        // Failing to remove a folder that does not exist is no error, only one that is still there
        // afterwards is.
        if (!m_folder.RemoveInside(folder) && FileSystem::DirExists(folder)) {
            m_host.Status(wxString::Format("Unable to remove directory %s", folder));
            return RESULT_FOLDER_ERROR;
        }
        return RESULT_STARTED;
    }
    wxArrayString files;
    wxArrayString folders;
    FileSystem::ListDir(folder, files, folders);
    for (const wxString& path : files) {
        Util::SCmpFileRes compared;
        CFile* match = nullptr;
        const CLocalFilePtr local = CLocalFile::Create(path);
        const int status = Util::CmpFile(*live, local, &compared);
        // A file is kept only if each test passes, and a comparison that fails counts as a change.
        // The order is needed: FindFileByLocation sets match, which the last two tests use.
        const bool unchanged = status == 0 && (compared.flags & Util::SCmpFileRes::ON_INSTRUMENT) &&
                               !(compared.flags & Util::SCmpFileRes::kChanged) &&
                               live->FindFileByLocation(compared.location, match) == CPartition::PARTITION_DONE &&
                               match && HasSameContent(*live, local, *match);
        if (unchanged) {
            // The path can differ for unchanged content, for instance after a bank was renamed. If
            // another archived file still occupies the target, even one due for removal later in
            // this loop, the move is not tried; the file is removed here and fetched again.
            const wxString target = m_folder.ArchivePath(partition, *match);
            if (path == target)
                continue;
            // A file of a partition whose banks do not change its content is kept and put
            // where the archive now has it; in a bank-bound one it is fetched again.
            if (!live->IsBankBound() && !FileSystem::FileExists(target) &&
                FileSystem::MakeDir(wxFileName(target).GetPath()) && FileSystem::MoveFile(path, target))
                continue;
        }
        // Once the file is gone from its path, BuildUploadList finds nothing there and adds the
        // instrument's file to the uploads.
        if (FileSystem::FileExists(path) && !FileSystem::RemoveFile(path))
            return RESULT_FOLDER_ERROR;
    }
    return RESULT_STARTED;
}

CBackupRun::EResult CBackupRun::BuildUploadList(int partition, bool fullRestore, Locations& uploads)
{
    const CPartition* live = Manager().GetPartition(partition);
    if (!live)
        return RESULT_STARTED;
    for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it) {
        const CFile& file = *it->second;
        if (m_update && !fullRestore) {
            const wxString path = m_folder.ArchivePath(partition, file);
            if (FileSystem::FileExists(path)) {
                FileStream::CMetaData stored;
                const int read = Util::ReadStoredMetaData(path, &stored);
                // The content was found unchanged, but the file may have changed its place on the
                // instrument. If the stored data says location 3 and the instrument now says 7,
                // only the stored bank and location are rewritten and nothing is fetched. A failed
                // read leaves moved false and is caught by the test of read below.
                const bool moved = read == 0 && (stored.GetBank() != file.GetBank() ||
                                                 stored.GetLocation() != file.GetLocation());
                const int rewritten = moved ? Util::RewriteMetaData(path, file.GetBank(), file.GetLocation(), false) : 0;
                if (read != 0 || rewritten != 0) {
                    m_host.Status("Unable to start backup: Unable to update " + path);
                    return RESULT_FOLDER_ERROR;
                }
                continue;
            }
        }
        // The instrument reads none of a file whose checksum fails, as of one an unplug left
        // half written: its upload would stop the backup there. The others go on.
        if (file.GetFileStatus() == CFile::FILE_BROKEN) {
            m_unreadable.Add(live->GetName() + ": " + (file.GetName().empty() ? wxString("Unnamed") : file.GetName()));
            continue;
        }
        // The order of this list decides the numbering: StartArchive gives the plain name to the
        // first of several files that share a path.
        uploads.push_back(file.GetFileLocation());
    }
    return RESULT_STARTED;
}

} // namespace Orsk::FileManager::Feature
