/*
 * Moves cached library files and dropped local files towards the connected instrument and keeps
 * the download status list in step. Operations that need the instrument ask m_manager for its
 * command interface each time, and a null one means none is connected: transfers then refuse,
 * while dropped files are still listed. A transfer marks its entry queued before the file is
 * handed over; refreshing and settling later look entries up through FindEntryOnInstrument.
 * Partitions found for dropped files are kept by extension in m_extensionPartitions, written under
 * m_mutex.
 */
#include "orsk/soundlibrary/soundlibrary.h"

#include "orsk/filemanager/downloadtarget.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/transfercheck/downloadchecks.h"
#include "orsk/transfercheck/modelpartition.h"
#include "orsk/product/spartition.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/soundlibrary/downloadstatus.h"
#include "orsk/soundlibrary/filenamefromurl.h"
#include "orsk/soundlibrary/imanager.h"

namespace Orsk::SoundLibrary {

using Protocol::FileTransfer::SFileLocation;
using Protocol::FileTransfer::SPartitionInfo;

void CSoundLibrary::GetDownloadList(std::vector<SDownloadStatus>& out)
{
    FileManager::ICommandEx* command = m_manager ? m_manager->GetCommand() : nullptr;
    // The refresh comes before the copy, so the caller gets the updated states. The flag tells the
    // list whether an instrument is connected at all, which the lookup's answer alone does not
    // say.
    m_downloads.RefreshTransferStates(
        [this](const SDownloadStatus& entry) { return FindEntryOnInstrument(entry); }, command != nullptr);
    out = m_downloads.GetEntries();
}

void CSoundLibrary::SettleTransfers(bool cancelled, const wxString& reason)
{
    m_downloads.SettleTransfers([this](const SDownloadStatus& entry) { return FindEntryOnInstrument(entry); },
                                cancelled, reason);
}

bool CSoundLibrary::TransferToInstrument(const wxString& url, SFileLocation& target)
{
    FileManager::ICommandEx* command = m_manager ? m_manager->GetCommand() : nullptr;
    if (command == nullptr || !m_cachedFiles.IsCached(url))
        return false;
    // Partition -1 leaves the choice to the library. The partition found from the URL's file name
    // is written back through target, and stays there even when the download is refused below.
    if (target.partition == -1)
        target = SFileLocation(GetPartitionForFile(FileNameFromUrl(url)));
    FileManager::CLocalFileCollection files;
    files.AddFile(m_cachedFiles.PathOf(url));
    // Set before DownloadFiles, so that a refusal can overwrite the queued state with the error;
    // the other way round the error would be lost.
    m_downloads.SetStatus(url, DOWNLOAD_QUEUED, -1);
    const FileManager::ICommand::EResult result =
        command->DownloadFiles(FileManager::SDownloadTarget(target), files, FileManager::ICommand::REPLACE_ASK);
    if (result == FileManager::ICommand::RESULT_SUCCESS || result == FileManager::ICommand::RESULT_UP_TO_DATE)
        return true;
    m_downloads.SetStatus(url, DOWNLOAD_TRANSFER_ERROR, -1, FileManager::ICommand::ResultText(result));
    return false;
}

bool CSoundLibrary::SubstituteOnInstrument(const SFileLocation& target, const wxString& url)
{
    FileManager::ICommandEx* command = m_manager ? m_manager->GetCommand() : nullptr;
    if (command == nullptr || !m_cachedFiles.IsCached(url))
        return false;
    const FileManager::CLocalFilePtr file = FileManager::CLocalFile::Create(m_cachedFiles.PathOf(url));
    m_downloads.SetStatus(url, DOWNLOAD_QUEUED, -1);
    // The true returned after this means that the file was handed over, not that the sound has
    // been replaced.
    m_manager->ReplaceWithFile(target, file);
    return true;
}

wxString CSoundLibrary::NameOnInstrument(const SFileLocation& location) const
{
    FileManager::ICommandEx* command = m_manager ? m_manager->GetCommand() : nullptr;
    const FileManager::CPartition* live = command ? command->GetPartition(location.partition) : nullptr;
    Protocol::FileTransfer::CFile* file = nullptr;
    // The order matters: live is tested before it is used, and file is looked at only after the
    // lookup has had its chance to set it. Each failure gives an empty name.
    if (live == nullptr || live->FindFileByLocation(location, file) != FileManager::CPartition::PARTITION_DONE ||
        file == nullptr)
        return wxString();
    return file->GetName();
}

void CSoundLibrary::AddDroppedFiles(const FileManager::CLocalFileCollection& files)
{
    FileManager::ICommandEx* command = m_manager ? m_manager->GetCommand() : nullptr;
    for (size_t index = 0; index < files.Size(); ++index) {
        const FileManager::CLocalFilePtr file = files.At(index);
        SDownloadStatus entry;
        entry.m_url = kDroppedFilePrefix + file->GetFullName();
        entry.m_size = static_cast<int>(file->GetSize());
        entry.m_state = DOWNLOAD_QUEUED;
        entry.m_displayName = m_catalogue.GetDisplayName(entry.m_url, &entry.m_libraryType, &entry.m_bankName);
        // An empty library type after the lookup is taken to mean that the catalogue lacks the
        // file, so name, type and bank come from the file and the partition that takes it.
        if (entry.m_libraryType.empty()) {
            entry.m_displayName = file->GetMetaData()->GetName();
            // Without an instrument the file is listed as it is, with no partition.
            const int count = command ? std::min(command->GetPartitionCount(), 32) : 0;
            for (int partition = 0; partition < count; ++partition) {
                const FileManager::CPartition* live = command->GetPartition(partition);
                if (live == nullptr || live->GetInfo().HasFlag(SPartitionInfo::FLAG_FREE_FORM))
                    continue;
                // A collection of this one file makes the check answer for it alone, whatever else
                // was dropped with it.
                FileManager::CLocalFileCollection one;
                one.Add(file);
                wxString refusal;
                if (!FileManager::Util::CheckExtensions(*command, partition, one, refusal))
                    continue;
                entry.m_libraryType = live->GetName();
                const wxString bank =
                    FileManager::Util::ModelPartition(live).FormatCategory(
                        static_cast<uint32_t>(file->GetMetaData()->GetCategory()));
                entry.m_bankName = bank == "Undefined" ? wxString() : bank;
                // The lock covers just the map write: the break ends its scope, so it is released
                // before AddOrReplace runs. A later file with the same extension overwrites the
                // partition.
                std::lock_guard lock(m_mutex);
                m_extensionPartitions[file->GetExt()] = partition;
                break;
            }
        }
        m_downloads.AddOrReplace(entry);
    }
}

int CSoundLibrary::SyncLocalFiles()
{
    FileManager::CLocalFileCollection pending;
    if (m_manager != nullptr)
        m_manager->TakePendingFiles(pending);
    AddDroppedFiles(pending);
    // Counts the files taken over, including those no partition accepts; 0 without a manager.
    return static_cast<int>(pending.Size());
}

} // namespace Orsk::SoundLibrary
