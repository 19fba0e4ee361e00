/*
 * Queues cached library files for the instrument, hands them to the replace feature, and lists
 * dropped local files beside them. The manager is fetched anew in each operation that needs it and
 * is not kept, because it can change between calls. Entries are tied to files by local path: the
 * transfers and the dropped files record it, and OnFileArrived later finds the entry by it. The
 * remaining states are brought up to date through the matcher, either on each reading of the list
 * or when an operation ends.
 */
#include "orsk/soundlibrary/instrumenttransfers.h"

#include <algorithm>

#include <wx/filename.h>

#include "orsk/filemanager/downloadtarget.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/transfercheck/downloadchecks.h"
#include "orsk/filemanager/util/transfercheck/modelpartition.h"
#include "orsk/product/spartition.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/soundlibrary/cachedfiles.h"
#include "orsk/soundlibrary/catalogue.h"
#include "orsk/soundlibrary/downloadlist.h"
#include "orsk/soundlibrary/downloadstatus.h"
#include "orsk/soundlibrary/filenamefromurl.h"
#include "orsk/soundlibrary/imanager.h"
#include "orsk/soundlibrary/imanagersource.h"
#include "orsk/soundlibrary/soundmatcher.h"

namespace Orsk::SoundLibrary {

using Protocol::FileTransfer::SFileLocation;
using Protocol::FileTransfer::SPartitionInfo;

namespace {

// The partition a dropped file goes to: a page the user sees that takes files of its kind,
// before a hidden one or one that takes every kind (a program is no native piano); -1 for
// none.
int PartitionTakingFile(FileManager::ICommandEx& command, const FileManager::CLocalFilePtr& file)
{
    // Looks at partitions 0 to 31 at most; an instrument reporting 40 would have its last eight
    // left out. The lowest index wins among equals.
    const int count = std::min(command.GetPartitionCount(), 32);
    int fallback = -1;
    for (int partition = 0; partition < count; ++partition) {
        const FileManager::CPartition* live = command.GetPartition(partition);
        // A missing or free-form partition is passed over before the extension check, so it cannot
        // become the fallback either.
        if (live == nullptr || live->GetInfo().HasFlag(SPartitionInfo::FLAG_FREE_FORM))
            continue;
        FileManager::CLocalFileCollection one;
        one.Add(file);
        wxString refusal;
        if (!FileManager::Util::CheckExtensions(command, partition, one, refusal))
            continue;
        const Product::SPartitionFlags& flags = FileManager::Util::ModelPartition(live).GetFlags();
        // A visible partition for particular kinds ends the search at once. If partition 1 is
        // hidden and partition 4 is not, and both accept the file, 1 is noted as the fallback but
        // 4 is returned; without 4 the result is 1.
        if (!flags.hidden && !flags.acceptsAnyKind)
            return partition;
        // Keeps the first fallback; later hidden or accept-all partitions do not displace it.
        if (fallback < 0)
            fallback = partition;
    }
    return fallback;
}

} // namespace

CInstrumentTransfers::CInstrumentTransfers(const SServices& services) : m_services(services) {}

void CInstrumentTransfers::GetDownloadList(std::vector<SDownloadStatus>& out)
{
    IManager* manager = m_services.manager.CurrentManager();
    FileManager::ICommandEx* command = manager ? manager->GetCommand() : nullptr;
    const CSoundMatcher& matcher = m_services.matcher;
    // The matcher looks up the entries, and the flag separately says whether an instrument is
    // there to be asked. The copy below is taken afterwards so that it shows the refreshed states.
    m_services.downloads.RefreshTransferStates(
        [&matcher](const SDownloadStatus& entry) { return matcher.FindEntryOnInstrument(entry); }, command != nullptr);
    out = m_services.downloads.GetEntries();
}

void CInstrumentTransfers::SettleTransfers(bool cancelled, const wxString& reason)
{
    const CSoundMatcher& matcher = m_services.matcher;
    m_services.downloads.SettleTransfers(
        [&matcher](const SDownloadStatus& entry) { return matcher.FindEntryOnInstrument(entry); }, cancelled, reason);
}

void CInstrumentTransfers::OnFileArrived(const wxString& path)
{
    // An empty path names no file, so no entry is touched.
    if (path.empty())
        return;
    const wxFileName arrived(path);
    // Entries without a recorded path are ruled out before the comparison. SameAs compares the
    // paths as file names rather than as plain text, so two spellings of one path can still match.
    m_services.downloads.MarkArrived(
        [&arrived](const SDownloadStatus& entry) { return !entry.m_localPath.empty() && arrived.SameAs(entry.m_localPath); });
}

bool CInstrumentTransfers::TransferToInstrument(const wxString& url, SFileLocation& target)
{
    IManager* manager = m_services.manager.CurrentManager();
    FileManager::ICommandEx* command = manager ? manager->GetCommand() : nullptr;
    if (command == nullptr || !m_services.cachedFiles.IsCached(url))
        return false;
    // Writes the partition chosen from the file name back to the caller, who sees it even if the
    // download is then refused.
    if (target.partition == -1)
        target = SFileLocation(m_services.matcher.GetPartitionForFile(FileNameFromUrl(url)));
    FileManager::CLocalFileCollection files;
    const wxString path = m_services.cachedFiles.PathOf(url);
    files.AddFile(path);
    m_services.downloads.SetStatus(url, DOWNLOAD_QUEUED, -1);
    // The path must be recorded before the download starts, since OnFileArrived recognises the
    // entry by it alone.
    m_services.downloads.SetLocalPath(url, path);
    const FileManager::ICommand::EResult result =
        command->DownloadFiles(FileManager::SDownloadTarget(target), files, FileManager::ICommand::REPLACE_ASK);
    // Both results leave the entry queued; its final state comes from OnFileArrived, a refresh or
    // SettleTransfers. Any other result replaces the queued state with an error and its text.
    if (result == FileManager::ICommand::RESULT_SUCCESS || result == FileManager::ICommand::RESULT_UP_TO_DATE)
        return true;
    m_services.downloads.SetStatus(url, DOWNLOAD_TRANSFER_ERROR, -1, FileManager::ICommand::ResultText(result));
    return false;
}

bool CInstrumentTransfers::SubstituteOnInstrument(const SFileLocation& target, const wxString& url)
{
    IManager* manager = m_services.manager.CurrentManager();
    FileManager::ICommandEx* command = manager ? manager->GetCommand() : nullptr;
    if (command == nullptr || !m_services.cachedFiles.IsCached(url))
        return false;
    const wxString path = m_services.cachedFiles.PathOf(url);
    const FileManager::CLocalFilePtr file = FileManager::CLocalFile::Create(path);
    // The questions of the substitute name the item the user chose, not only its file.
    file->SetItemName(m_services.catalogue.GetDisplayName(url));
    m_services.downloads.SetStatus(url, DOWNLOAD_QUEUED, -1);
    m_services.downloads.SetLocalPath(url, path);
    // State and path are recorded before the file is handed over, so the entry is ready for
    // whatever the replace feature reports. True means handed over, not yet replaced.
    manager->ReplaceWithFile(target, file);
    return true;
}

void CInstrumentTransfers::AddDroppedFiles(const FileManager::CLocalFileCollection& files)
{
    IManager* manager = m_services.manager.CurrentManager();
    FileManager::ICommandEx* command = manager ? manager->GetCommand() : nullptr;
    for (size_t index = 0; index < files.Size(); ++index) {
        const FileManager::CLocalFilePtr file = files.At(index);
        SDownloadStatus entry;
        entry.m_url = kDroppedFilePrefix + file->GetFullName();
        entry.m_size = static_cast<int>(file->GetSize());
        entry.m_state = DOWNLOAD_QUEUED;
        // For a dropped file this is the file's own path, not that of a cached copy.
        entry.m_localPath = file->GetFullPath();
        entry.m_displayName =
            m_services.catalogue.GetDisplayName(entry.m_url, &entry.m_libraryType, &entry.m_bankName);
        // The catalogue lookup fills type and bank through the pointers; a type still empty means
        // the names must come from the file's metadata and the partition.
        if (entry.m_libraryType.empty()) {
            entry.m_displayName = file->GetMetaData()->GetName();
            // Without an instrument the file is listed as it is, with no partition.
            const int partition = command ? PartitionTakingFile(*command, file) : -1;
            // Partition -1 covers both no instrument and no taker, so command is used here only
            // when it is not null. The entry then keeps an empty type and is still listed.
            if (const FileManager::CPartition* live = partition < 0 ? nullptr : command->GetPartition(partition)) {
                entry.m_libraryType = live->GetName();
                const wxString bank =
                    FileManager::Util::ModelPartition(live).FormatCategory(
                        static_cast<uint32_t>(file->GetMetaData()->GetCategory()));
                // The text "Undefined" is turned into an empty bank name so that it is not shown
                // as if it were a bank.
                entry.m_bankName = bank == "Undefined" ? wxString() : bank;
                m_services.matcher.LearnPartition(file->GetExt(), partition);
            }
        }
        m_services.downloads.AddOrReplace(entry);
    }
}

int CInstrumentTransfers::SyncLocalFiles()
{
    FileManager::CLocalFileCollection pending;
    if (IManager* manager = m_services.manager.CurrentManager())
        manager->TakePendingFiles(pending);
    // Runs even without a manager; pending is then empty, nothing is listed and the result is 0.
    AddDroppedFiles(pending);
    return static_cast<int>(pending.Size());
}

} // namespace Orsk::SoundLibrary
