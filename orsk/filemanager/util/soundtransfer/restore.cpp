#include "orsk/filemanager/util/soundtransfer/restore.h"

#include <map>
#include <vector>

#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/transfercheck/dependencies.h"
#include "orsk/filemanager/util/transfercheck/irestore.h"
#include "orsk/filemanager/util/transfercheck/modelpartition.h"
#include "orsk/filemanager/util/soundtransfer/sampleconversion.h"
#include "orsk/filesystem/file.h"
#include "orsk/product/spartition.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/prompt/sameconnection.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/soundlibrary/filenamefromurl.h"
#include "orsk/soundlibrary/soundlibrary.h"

namespace Orsk::FileManager::Util {

namespace {

using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::SDepSpec;
using Protocol::FileTransfer::SFileLocation;

const SFileLocation kAnyPlace(-1, -1, -1);

void Tell(Prompt::IPrompt& prompt, const wxString& caption, const wxString& text, Prompt::EIcon icon)
{
    Prompt::SMessage message;
    message.caption = caption;
    message.text = text;
    message.buttons = Prompt::BUTTONS_OK;
    message.icon = icon;
    prompt.ShowMessage(message);
}

} // namespace

CRestore::CRestore(IRestore* owner, Prompt::IPrompt& prompt, const Codec::SEncoderInfo& creator,
                   SoundLibrary::CSoundLibrary* library)
    : m_owner(owner), m_prompt(prompt),
      m_library(library != nullptr ? library : SoundLibrary::CSoundLibrary::GetInstance()), m_suggested(m_library),
      m_transcode(this, prompt, creator), m_transfer(this, m_library)
{
}

CRestore::~CRestore() = default;

const CPartition* CRestore::LivePartition(int index) const
{
    if (m_command == nullptr || index < 0 || index >= m_command->GetPartitionCount())
        return nullptr;
    return m_command->GetPartition(index);
}

void CRestore::TellNotFound(const std::set<wxString>& names)
{
    wxString list;
    for (const wxString& name : names)
        list += name + "\n";
    Tell(m_prompt, wxString(), "The following missing dependencies could not be found in the Sound Library \n\n" + list,
         Prompt::ICON_INFORMATION);
}

bool CRestore::ConfirmDelete()
{
    Prompt::SMessage confirm;
    confirm.caption = "Delete";
    confirm.text = DeleteQuestion();
    confirm.buttons = Prompt::BUTTONS_YES_NO;
    confirm.noDefault = true;
    confirm.icon = Prompt::ICON_QUESTION;
    if (m_prompt.ShowMessage(confirm) == Prompt::ANSWER_YES)
        return true;
    if (m_owner != nullptr)
        m_owner->OnRestoreMessage("Delete cancelled");
    return false;
}

CRestore::EResult CRestore::Restore(const Missing& missing, const std::set<SFileLocation>& selected, int partition)
{
    if (m_command == nullptr)
        return RESTORE_NOT_QUEUED;
    // The sounds, their partitions and the files to remove are those of the instrument
    // connected now: a question answered after it was swapped for another restores nothing.
    const Prompt::CSameConnection connection([command = m_command] { return command->GetConnectionSerial(); });
    std::set<wxString> notFound;
    std::map<int, std::map<wxString, wxString>> byPartition;
    for (const auto& [name, index] : missing) {
        const wxString source = m_library->GetUrlForFile(name);
        if (source.empty())
            notFound.insert(name);
        else
            byPartition[index].emplace(name, source);
    }
    ResetSuggestions();
    for (const auto& [index, entries] : byPartition) {
        const CPartition* live = LivePartition(index);
        if (live == nullptr)
            continue;
        std::int64_t needed = 0;
        for (const auto& [name, source] : entries)
            needed += std::max<std::int64_t>(0, GetLibraryItemSize(name, index));
        if (needed > CSuggestedFileList::FreeBytes(*live) &&
            BuildRestoreSuggestions(selected, *live, std::uint64_t(needed)) != 0)
            return RESTORE_NOT_PREPARED;
    }
    if (!notFound.empty()) {
        TellNotFound(notFound);
        if (!StillConnected(connection))
            return RESTORE_NOT_QUEUED;
    }
    if (m_suggested.GetCount() > 0) {
        const Product::SPartition& model =
            LivePartition(partition) != nullptr ? ModelPartition(*m_command, partition) : Product::SPartition::GetNull();
        if (!m_askRemovals || !m_askRemovals(m_suggested, model.GetItemNoun(), model.GetNouns().ShownPlural()))
            return RESTORE_NOT_QUEUED;
        if (!ConfirmDelete())
            return RESTORE_DECLINED;
        if (!StillConnected(connection))
            return RESTORE_NOT_QUEUED;
        DeleteSuggested();
    }
    for (const auto& [index, entries] : byPartition) {
        const wxString partitionName =
            LivePartition(index) != nullptr ? ModelPartition(*m_command, index).GetName() : wxString();
        for (const auto& [name, source] : entries)
            if (!QueueRestore(source, partitionName))
                return RESTORE_NOT_QUEUED;
    }
    return RESTORE_QUEUED;
}

bool CRestore::StillConnected(const Prompt::CSameConnection& connection)
{
    return connection.Holds(&m_prompt, "The instrument changed while the restore waited for an answer, so nothing was restored.",
                            "Restore");
}

wxString CRestore::DeleteQuestion() const
{
    const std::vector<SSuggestedFile>& files = m_suggested.GetSuggested();
    if (files.size() == 1)
        return "Are you sure you want to delete " + files.front().name + "?";
    wxString nouns;
    for (const int index : m_suggested.GetPartitionsInNeed()) {
        const wxString noun =
            LivePartition(index) != nullptr ? ModelPartition(*m_command, index).GetItemNoun() : wxString("file");
        nouns += (nouns.empty() ? "" : "/") + noun + "s";
    }
    return wxString::Format("Are you sure you want to delete these %zu ", files.size()) + nouns + "?";
}

int CRestore::BuildRestoreSuggestions(const std::set<SFileLocation>& selected, const CPartition& partition,
                                      std::uint64_t needed)
{
    if (m_command == nullptr)
        return RESTORE_NOT_QUEUED;
    std::set<wxString> kept;
    for (const SFileLocation& where : selected) {
        const CPartition* home = LivePartition(where.partition);
        CFile* file = nullptr;
        if (home == nullptr || home->FindFileByLocation(where, file) != CPartition::PARTITION_DONE || file == nullptr)
            continue;
        std::vector<SDepSpec> resolved;
        std::vector<SDepSpec> missing;
        if (SplitDependencies(*m_command, *file, resolved, missing) != SPLIT_DONE)
            continue;
        for (const SDepSpec& entry : resolved) {
            CFile* used = nullptr;
            if (partition.FindFileByName(entry.GetName(), used, false) == CPartition::PARTITION_DONE && used != nullptr)
                kept.insert(used->GetName());
        }
    }
    PrepareSuggestions(partition, kept);
    SuggestRemovals(partition, {}, needed);
    return 0;
}

bool CRestore::QueueRestore(const wxString& source, const wxString& partitionName)
{
    if (m_library->GetCachedFiles().IsCached(source))
        return RestoreFile(source, kAnyPlace);
    STransferEntry entry;
    entry.name = source;
    entry.location = kAnyPlace;
    entry.partitionName = partitionName;
    entry.size = std::max(0, m_library->GetItemSize(source));
    m_transfer.QueueTransfer(entry);
    m_transfer.RequestDownload(source, 1);
    return true;
}

bool CRestore::RestoreFile(const wxString& source, const SFileLocation& location)
{
    if (m_library->GetMatcher().IsOnInstrument(source))
        return true;
    const wxString path = m_library->GetCachedFiles().PathOf(source);
    CLocalFileCollection files;
    files.AddFile(path);
    const ITranscodeHelper::EResult converted = m_transcode.ConvertIfNeeded(files, true);
    if (converted == ITranscodeHelper::RESULT_STARTED)
        return true;
    if (converted != ITranscodeHelper::RESULT_NOT_NEEDED || !m_library->GetCachedFiles().IsCached(source))
        return false;
    SFileLocation target = location;
    if (m_library->GetTransfers().TransferToInstrument(source, target))
        return true;
    Tell(m_prompt, "Restore error", wxString::Format("Unable to restore %s", path), Prompt::ICON_ERROR);
    return false;
}

CRestore::EDeleteResult CRestore::DeleteSuggested()
{
    if (m_command == nullptr)
        return DELETE_REFUSED;
    // The partitions may have been read again since the suggestion: only what is still
    // there unchanged goes.
    const std::vector<SFileLocation> locations = m_suggested.LocationsStillUnchanged(*m_command);
    if (locations.empty())
        return DELETE_QUEUED;
    return m_command->Delete(locations) == ICommand::RESULT_SUCCESS ? DELETE_QUEUED : DELETE_REFUSED;
}

void CRestore::PrepareSuggestions(const CPartition& partition, const std::set<wxString>& keep)
{
    if (m_command != nullptr)
        m_suggested.Prepare(*m_command, partition, keep);
}

bool CRestore::SuggestRemovals(const CPartition& partition, const CSuggestedFileList::GoneFiles& gone, std::uint64_t bytes)
{
    return m_suggested.SuggestRemovals(partition, gone, bytes) != 0;
}

std::uint64_t CRestore::BlockAlignedSize(int partition, std::uint64_t size) const
{
    const CPartition* live = LivePartition(partition);
    return live != nullptr ? CSuggestedFileList::BlockAlignedSize(*live, size) : size;
}

std::int64_t CRestore::GetLibraryItemSize(const wxString& name, int partition) const
{
    const wxString source = m_library->GetUrlForFile(name);
    if (source.empty())
        return -1;
    const std::int64_t size = EstimateConvertedSize(SoundLibrary::FileNameFromUrl(source),
                                                    std::max(0, m_library->GetItemSize(source)));
    return std::int64_t(BlockAlignedSize(partition, std::uint64_t(size)));
}

std::int64_t CRestore::GetLibraryFileSize(const wxString& fileName) const
{
    const int partition = m_library->GetMatcher().GetPartitionForFile(fileName);
    return partition < 0 ? -1 : GetLibraryItemSize(fileName, partition);
}

std::int64_t CRestore::GetLocalFileSize(const wxString& path) const
{
    const FileSystem::CFile file(path);
    const wxString name = file.GetFullName();
    if (name.empty())
        return -1;
    const std::int64_t size = file.GetSize();
    if (size < 0)
        return -1;
    const int partition = m_library->GetMatcher().GetPartitionForFile(name);
    if (partition < 0)
        return -1;
    return std::int64_t(BlockAlignedSize(partition, std::uint64_t(EstimateConvertedSize(name, size))));
}

void CRestore::OnTranscodeFinished(ITranscodeHelper::EResult result, CLocalFileCollection* files)
{
    if (result != ITranscodeHelper::RESULT_SUCCESS) {
        if (m_owner != nullptr)
            m_owner->OnRestoreMessage("Transcode failed");
        return;
    }
    for (const CLocalFilePtr& file : *files) {
        const wxString source = "file://" + file->GetFullName();
        if (!m_library->GetCachedFiles().IsCached(source))
            m_library->AddToFileCache(file->GetFullPath());
        if (m_library->GetMatcher().IsOnInstrument(source))
            continue;
        SFileLocation target = kAnyPlace;
        if (!m_library->GetTransfers().TransferToInstrument(source, target))
            Tell(m_prompt, "Repair error", wxString::Format("Unable to repair %s", file->GetName()), Prompt::ICON_ERROR);
    }
}

void CRestore::OnTranscodeMessage(const wxString& text)
{
    if (m_owner != nullptr)
        m_owner->OnRestoreMessage(text);
}

void CRestore::OnTranscodeProgress(int percent)
{
    if (m_owner != nullptr && m_transfer.GetTransferCount() == 0)
        m_owner->OnRestoreProgress(percent);
}

void CRestore::OnTransferReady(const wxString&, bool failed)
{
    if (!failed)
        CallAfter(&CRestore::OnTransfersReady);
}

void CRestore::OnTransfersReady()
{
    for (const STransferEntry& entry : m_transfer.TakeReady()) {
        if (!m_library->GetCachedFiles().IsCached(entry.name))
            continue;
        if (entry.substitute)
            m_library->GetTransfers().SubstituteOnInstrument(entry.location, entry.name);
        else
            RestoreFile(entry.name, entry.location);
    }
}

} // namespace Orsk::FileManager::Util
