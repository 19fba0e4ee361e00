// The backup's upload step: which files of the old archive stay, which are fetched again,
// and where each lies in the temporary folder; and the unpacking shared with the restore.
#include <algorithm>
#include <set>

#include <wx/filename.h>

#include "orsk/feature/backup/backup.h"
#include "orsk/backupmeta/backupmetadata.h"
#include "orsk/feature/backup/backuparchive.h"
#include "orsk/feature/ifeature.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfileptr.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filenames/containerrewrite.h"
#include "orsk/transfercheck/filecompare.h"
#include "orsk/transfercheck/modelpartition.h"
#include "orsk/filenames/namechecks.h"
#include "orsk/filestream/metadata.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/protocol/filetransfer/bankinfo.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "orsk/zip/ziparchive.h"

namespace Orsk::FileManager::Feature {

using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::SBankInfo;

namespace {

// The native separator goes into paths on disk and is what PruneFolders splits at. Names inside
// the archive use forward slashes instead, see StartArchive.
const wxChar kSeparator = wxFileName::GetPathSeparator();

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
    // Missing or unreadable metadata counts as different content, so in doubt the file is fetched
    // again rather than kept.
    FileStream::EResult status = FileStream::FS_SUCCESS;
    const FileStream::CMetaData* meta = local->GetMetaData(&status);
    if (status != FileStream::FS_SUCCESS || !meta || meta->GetSize() != match.GetSize())
        return false;
    if (!live.GetInfo().HasFlag(Protocol::FileTransfer::SPartitionInfo::FLAG_CRC_VALID))
        return true;
    // The starting value of crc is never compared: the && reaches the comparison only after
    // GetLocalCrc has succeeded.
    int32_t crc = -1;
    Util::SCmpFileRes unused;
    return Util::GetLocalCrc(local, &crc, &unused) && crc == match.GetCRC();
}

// A set drops duplicates, so a smaller set means a repeat: "A", "B", "A" leaves 2 names out of 3
// and gives true. An empty list gives false.
bool HasRepeats(const std::vector<wxString>& names)
{
    return std::set<wxString>(names.begin(), names.end()).size() != names.size();
}

} // namespace

wxString CBackup::PartitionFolder(int partition) const
{
    const CPartition* live = GetManager()->GetPartition(partition);
    return m_tempFolder.GetPath() + kSeparator + SBankInfo::ToPathComponent(live ? live->GetName() : wxString());
}

wxString CBackup::BankFolder(int partition, int bank) const
{
    return m_tempFolder.GetPath() + kSeparator + GetManager()->GetSubFolderName(1, partition, bank);
}

// The name the file manager's upload gives the file.
wxString CBackup::ArchivePath(int partition, const CFile& file) const
{
    // This path is the key by which an update pairs an archived file with an instrument file, so
    // CleanPartitionFolder, BuildUploadList and StartArchive must all obtain it here. The dot is
    // added only with an extension: base "Grand" and extension "abc" give "Grand.abc", without one
    // it stays "Grand".
    const wxString base = Util::LocalFileName(file.GetName());
    const wxString extension = Util::ModelPartition(*GetManager(), partition).GetExtensionForFile(file);
    return BankFolder(partition, file.GetBank()) + kSeparator +
           (extension.empty() ? base : base + "." + extension);
}

// Deletes a tree only if it lies strictly below the temporary folder. False means either that the
// path was refused or that the removal failed, so callers look at whether the folder still exists.
bool CBackup::RemoveInside(const wxString& path) const
{
    const wxString& root = m_tempFolder.GetPath();
    // With an empty root, the paths built from it would begin at the separator, outside any
    // temporary folder, so nothing may be deleted then.
    if (root.empty() || path == root || !FileSystem::IsSameOrInside(path, root))
        return false;
    return FileSystem::RemoveTree(path);
}

// Two files whose names clean to one file name (or repeat, where the partition allows it)
// cannot both keep the path the archive gives them: the upload numbers the later ones, and
// an update could no longer tell by path which archived file is which instrument file.
bool CBackup::HasSharedArchivePaths(int partition) const
{
    const CPartition* live = GetManager()->GetPartition(partition);
    if (!live)
        return false;
    // insert() reports false in its second member when the path is already there, so the search
    // ends at the first collision.
    std::set<wxString> paths;
    for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it)
        if (!paths.insert(ArchivePath(partition, *it->second)).second)
            return true;
    return false;
}

// Stops at the first file without a description, since ArchivePath needs the file's name. It must
// run before anything on disk is touched, because its message promises that the archive was left
// as it was.
bool CBackup::AllFilesDescribed()
{
    for (const SBackupSettings::SPartitionEntry& entry : m_settings.partitions) {
        const CPartition* live = GetManager()->GetPartition(entry.index);
        if (!live)
            continue;
        for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it) {
            if (it->second->IsDescribed())
                continue;
            const wxString where = wxString::Format("%s %s", live->GetName(), PlaceText(live, it->second->GetFileLocation()));
            Status(wxString::Format("Backup not completed: The instrument could not describe the %s at %s.",
                                    Util::ModelPartition(live).GetItemNoun(), where));
            GetHandler()->ShowError(
                this,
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

// Runs the checks first, then, for an update, unpacks the old archive into the temporary folder
// and prunes it. After that each partition is cleaned and listed, the archive is opened, and the
// missing files are requested. RESULT_STARTED is the success value throughout, even when there was
// nothing to fetch and the backup is finished at once.
CBackup::EResult CBackup::UploadForBackup()
{
    // Two partitions, or two banks of one, that would share a folder would mix their files.
    std::vector<wxString> partitionFolders;
    for (const SBackupSettings::SPartitionEntry& entry : m_settings.partitions) {
        const CPartition* live = GetManager()->GetPartition(entry.index);
        if (!live)
            continue;
        partitionFolders.push_back(SBankInfo::ToPathComponent(live->GetName()));
        if (HasRepeats(BankFolderNames(*live))) {
            Status(wxString::Format("Unable to start backup: Two banks of the %s partition have the same name.",
                                    live->GetName()));
            return RESULT_NAME_ERROR;
        }
    }
    if (HasRepeats(partitionFolders)) {
        Status("Unable to start backup: Two partitions have the same name.");
        return RESULT_NAME_ERROR;
    }
    if (!AllFilesDescribed())
        return RESULT_REFUSED;

    if (m_update) {
        // Files left in the folder from before would otherwise mix with the unpacked ones and be
        // taken for part of the old archive.
        if (!ClearTempFolder())
            return RESULT_FOLDER_ERROR;
        Status("Verifying backup archive...");
        GetSteps().NextStep();
        GetHandler()->SetProgressMode(this, true);
        const EResult extracted = ExtractArchive();
        // Switched back before the result is looked at, so that the early returns below leave the
        // progress mode off too.
        GetHandler()->SetProgressMode(this, false);
        if (extracted == RESULT_CANCELLED) {
            Status("Backup not completed: Cancelled");
            return extracted;
        }
        if (extracted != RESULT_STARTED) {
            Status("Backup failed: Archive extraction error");
            return extracted;
        }
    }

    Status("Building file list...");
    if (m_update) {
        // The result is tested as a truth value, here and in the loop below. This relies on
        // RESULT_STARTED being zero, as the helpers return it on success.
        if (const EResult pruned = PruneFolders()) {
            Status("Unable to clean out local dir.");
            return pruned;
        }
    }
    Locations uploads;
    for (const SBackupSettings::SPartitionEntry& entry : m_settings.partitions) {
        // Both calls below must get the same value. If the cleaning kept files while the listing
        // asked for the whole partition, files already in the folder would be fetched a second
        // time.
        const bool whole = entry.fullRestore || HasSharedArchivePaths(entry.index);
        if (const EResult cleaned = CleanPartitionFolder(entry.index, whole)) {
            Status("Unable to clean out local dir.");
            return cleaned;
        }
        if (const EResult listed = BuildUploadList(entry.index, whole, uploads))
            return listed;
    }

    // The list must be complete by now, since the entry names are given out for all uploads
    // together, before the first file arrives.
    if (!StartArchive(uploads)) {
        Status(wxString::Format("Unable to start backup: %s", m_archive.GetError()));
        return RESULT_ARCHIVE_ERROR;
    }
    GetSteps().NextStep();
    ResetError();
    Status("Backing up...");
    // Set before either FinishBackup or the upload is called, so that both run in the uploading
    // state.
    m_state = STATE_UPLOADING;
    // Nothing new to fetch (every file kept, or nothing to back up): the archive is written
    // at once.
    if (uploads.empty()) {
        // No upload will run whose end could complete the backup, so it is completed from here.
        FinishBackup();
        return RESULT_STARTED;
    }
    // The manager gets a pointer to the archive as the target of the fetched files, so m_archive
    // has to stay in place while the upload runs.
    const ICommand::EResult result = GetManager()->UploadToSink(uploads, &m_archive);
    if (result != ICommand::RESULT_SUCCESS) {
        Status(wxString::Format("Unable to start backup: %s", GetManager()->GetResultText(result)));
        return RESULT_REFUSED;
    }
    return RESULT_STARTED;
}

// Opens the archive and fixes the entry name of each file to be fetched, keyed by its location.
// Names are made unique against the files kept in the temporary folder and against each other, so
// the order of the uploads decides which of two equal names stays unnumbered.
bool CBackup::StartArchive(const Locations& uploads)
{
    if (!m_archive.Start(m_archivePath))
        return false;
    const wxString& root = m_tempFolder.GetPath();
    wxArrayString kept;
    wxArrayString folders;
    FileSystem::ListDir(root, kept, folders);
    std::set<wxString> taken(kept.begin(), kept.end());
    // The path of the meta document is reserved even if no such file exists yet, so that no
    // fetched file can take its name.
    taken.insert(CBackupMetaData::PathIn(root));
    for (const Protocol::FileTransfer::SFileLocation& location : uploads) {
        const CPartition* live = GetManager()->GetPartition(location.partition);
        CFile* file = nullptr;
        if (!live || live->FindFileByLocation(location, file) != CPartition::PARTITION_DONE || !file)
            continue;  // not listed: its upload fails and says so
        const wxString path = Util::UniqueLocalPath(ArchivePath(location.partition, *file),
                                                    [&taken](const wxString& candidate) { return taken.count(candidate) != 0; });
        // Without this, a second file with the same archive path would get the same entry name as
        // the first.
        taken.insert(path);
        wxFileName relative(path);
        relative.MakeRelativeTo(root);
        // Zip entries use forward slashes on every platform, and the name must be relative to the
        // folder that the archive is unpacked into.
        m_archive.SetEntryName(location, relative.GetFullPath(wxPATH_UNIX));
    }
    return true;
}

// Removes unpacked folders that match no partition or bank of this backup. A folder one level down
// must carry a partition's name, one two levels down a bank name of that same partition; anything
// deeper goes.
CBackup::EResult CBackup::PruneFolders()
{
    const wxString& root = m_tempFolder.GetPath();
    wxArrayString files;
    wxArrayString folders;
    FileSystem::ListDir(root, files, folders);
    for (const wxString& folder : folders) {
        wxFileName relative(folder);
        relative.MakeRelativeTo(root);
        // The escape character is switched off with 0. The default is the backslash, which is also
        // the separator on Windows, so the path would not be split correctly there.
        const wxArrayString parts = wxSplit(relative.GetFullPath(), kSeparator, 0);
        if (parts.empty())
            continue;
        bool keep = false;
        for (const SBackupSettings::SPartitionEntry& entry : m_settings.partitions) {
            const CPartition* live = GetManager()->GetPartition(entry.index);
            if (!live || SBankInfo::ToPathComponent(live->GetName()) != parts[0])
                continue;
            if (parts.size() == 1) {
                keep = true;
            } else if (parts.size() == 2) {
                for (const wxString& bank : BankFolderNames(*live))
                    keep = keep || bank == parts[1];
            }
        }
        // The list was made before any removal, so a folder in it may already have gone together
        // with its parent. That is no error, hence the check that it still exists.
        if (!keep && FileSystem::DirExists(folder) && !RemoveInside(folder))
            return RESULT_FOLDER_ERROR;
    }
    return RESULT_STARTED;
}

// Leaves in the partition's folder only files whose content matches the instrument.
// BuildUploadList relies on this, as it takes a file's mere presence for proof that it needs no
// fetching.
CBackup::EResult CBackup::CleanPartitionFolder(int partition, bool fullRestore)
{
    const wxString folder = PartitionFolder(partition);
    const CPartition* live = GetManager()->GetPartition(partition);
    if (!m_update || fullRestore || !live) {
        // RemoveInside can also fail because there was no folder to begin with. Only a folder that
        // is still there afterwards is an error.
        if (!RemoveInside(folder) && FileSystem::DirExists(folder)) {
            Status(wxString::Format("Unable to remove directory %s", folder));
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
        // The order matters: the location is looked up only once the comparison has succeeded and
        // found the file on the instrument, and match is dereferenced only after the null test.
        const bool unchanged = status == 0 && (compared.flags & Util::SCmpFileRes::ON_INSTRUMENT) &&
                               !(compared.flags & Util::SCmpFileRes::kChanged) &&
                               live->FindFileByLocation(compared.location, match) == CPartition::PARTITION_DONE &&
                               match && HasSameContent(*live, local, *match);
        if (unchanged) {
            // A file renamed on the instrument has a new target path. If that path is taken or the
            // move fails, control falls through to the removal below, and the listing fetches the
            // file if nothing lies at its target.
            const wxString target = ArchivePath(partition, *match);
            if (path == target)
                continue;
            // A file of a partition whose banks do not change its content is kept and put
            // where the archive now has it; in a bank-bound one it is fetched again.
            if (!live->IsBankBound() && !FileSystem::FileExists(target) &&
                FileSystem::MakeDir(wxFileName(target).GetPath()) && FileSystem::MoveFile(path, target))
                continue;
        }
        if (FileSystem::FileExists(path) && !FileSystem::RemoveFile(path))
            return RESULT_FOLDER_ERROR;
    }
    return RESULT_STARTED;
}

// Must follow CleanPartitionFolder for the same partition. Files found at their archive path are
// kept and, if needed, get their stored place corrected; the others are added to uploads, which
// collects across partitions.
CBackup::EResult CBackup::BuildUploadList(int partition, bool fullRestore, Locations& uploads)
{
    const CPartition* live = GetManager()->GetPartition(partition);
    if (!live)
        return RESULT_STARTED;
    for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it) {
        const CFile& file = *it->second;
        if (m_update && !fullRestore) {
            const wxString path = ArchivePath(partition, file);
            if (FileSystem::FileExists(path)) {
                FileStream::CMetaData stored;
                const int read = Util::ReadStoredMetaData(path, &stored);
                // The content may be unchanged while the place is not. If the file stores bank 0,
                // location 12 and the instrument now has it at bank 0, location 15, only the
                // metadata is rewritten and nothing is fetched.
                const bool moved = read == 0 && (stored.GetBank() != file.GetBank() ||
                                                 stored.GetLocation() != file.GetLocation());
                const int rewritten = moved ? Util::RewriteMetaData(path, file.GetBank(), file.GetLocation(), false) : 0;
                // A kept file whose metadata can't be read or rewritten ends the backup, as it
                // would otherwise go into the archive with a wrong place.
                if (read != 0 || rewritten != 0) {
                    Status("Unable to start backup: Unable to update " + path);
                    return RESULT_FOLDER_ERROR;
                }
                continue;
            }
        }
        uploads.push_back(file.GetFileLocation());
    }
    return RESULT_STARTED;
}

// The places of the partitions a backup holds, and one for the meta document: no archive of
// this instrument has more files.
size_t CBackup::MostArchivedFiles()
{
    // Starts at 1 for the meta document: partitions with 400 and 128 locations give 529. A
    // negative count is raised to 0 first, since the cast to size_t would turn it into a huge
    // number.
    size_t places = 1;
    for (const SBackupSettings::SPartitionEntry& entry : m_settings.partitions)
        if (const CPartition* live = GetManager()->GetPartition(entry.index))
            places += static_cast<size_t>(std::max<int64_t>(live->GetInfo().GetLocationCount(), 0));
    return places;
}

void CBackup::ShowArchiveError(const wxString& text)
{
    Prompt::SMessage message;
    message.caption = "Archive Error";
    message.text = text;
    message.icon = Prompt::ICON_ERROR;
    if (m_services.prompt)
        m_services.prompt->ShowMessage(message);
}

// Unpacks into the temporary folder and then checks the meta data, the product and the content
// version, in that order, because each check needs what the earlier ones read. Apart from
// cancelling, each failure shows its own message here, so callers only set their status.
CBackup::EResult CBackup::ExtractArchive()
{
    Zip::CZipArchive archive(m_archivePath, this);
    // The limit has to be set before Extract, which is the call it is meant to bound.
    archive.SetMaxFiles(MostArchivedFiles());
    switch (archive.Extract(m_tempFolder.GetPath())) {
    case Zip::CZipArchive::Result_Done: break;
    case Zip::CZipArchive::Result_Cancelled: return RESULT_CANCELLED;
    case Zip::CZipArchive::Result_Failed:
        ShowArchiveError(wxString::Format("The backup archive %s cannot be used.\n\n%s", m_archiveName,
                                          archive.GetErrorDetail()));
        return RESULT_ARCHIVE_ERROR;
    }
    // Stays negative if the meta data names no product; the product check below is then skipped.
    int productId = -1;
    wxString reason;
    // Also fills m_contentVersion, which the version check at the end passes to the model.
    const EBackupMetaResult meta = ReadBackupMetaData(m_tempFolder.GetPath(), &m_contentVersion, &productId, &reason);
    if (meta != BACKUP_META_OK)
        ShowArchiveError(wxString::Format("The backup archive %s cannot be used: its meta data (meta.xml) cannot "
                                          "be read.\n\n%s",
                                          m_archiveName, reason));
    switch (meta) {
    case BACKUP_META_OK: break;
    case BACKUP_META_FORMAT_NOT_SUPPORTED: return RESULT_ARCHIVE_ERROR;
    case BACKUP_META_UNREADABLE: return RESULT_META_ERROR;
    }
    Product::CProductBase* model = Product::GetProduct();
    if (model && productId >= 0 && !CanRestoreInto(productId, *model)) {
        // The id may be unknown to this program. The pointer is then null and the message uses a
        // general name.
        const auto maker = Product::CreateProductForId(productId);
        ShowArchiveError(wxString::Format("The backup archive was made on a %s, restoring it into a %s is not "
                                          "supported.\n\nPlease select a backup archive of this instrument.",
                                          maker ? maker->GetName() : wxString("unknown Ulvo instrument"),
                                          model->GetName()));
        return RESULT_ARCHIVE_ERROR;
    }
    if (model && model->CheckArchiveVersion(false, m_tempFolder.GetPath(), m_contentVersion) !=
                     Product::CProductBase::ARCHIVE_ACCEPTED) {
        // The model says why; the user hears too that nothing happened and what to do.
        ShowArchiveError(model->GetLastError() +
                         "\n\nNothing was changed on the instrument. Please choose a backup archive made on this "
                         "instrument.");
        return RESULT_ARCHIVE_ERROR;
    }
    return RESULT_STARTED;
}

// A backup goes back into its own product, or into one that shares its kind of archive
// (the units of one family that differ in their keyboards or panels).
bool CBackup::CanRestoreInto(int productId, const Product::CProductBase& model)
{
    // The same product is accepted without creating a product object for the id.
    if (productId == static_cast<int>(model.GetCaps().productId))
        return true;
    const auto maker = Product::CreateProductForId(productId);
    // An unknown id gives no product and so false. The extensions are compared without regard to
    // case, so "ABC" and "abc" count as the same kind of archive.
    return maker && maker->GetBackupExtension().CmpNoCase(model.GetBackupExtension()) == 0;
}

} // namespace Orsk::FileManager::Feature
