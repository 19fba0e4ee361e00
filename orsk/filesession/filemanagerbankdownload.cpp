#include "orsk/filesession/filemanager.h"

#include <algorithm>
#include <map>
#include <set>

#include "orsk/filesession/downloadplanner.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filequeue/entries.h"
#include "orsk/filequeue/entryqueue.h"
#include "orsk/transfercheck/filecompare.h"
#include "orsk/transfercheck/modelpartition.h"
#include "orsk/product/spartition.h"

// The download of a whole bank (or of every bank): the bank's files are replaced by the
// collection, each file keeping the location it records where it can.

namespace Orsk::FileManager {

using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::SFileLocation;
using Protocol::FileTransfer::SPartitionInfo;

namespace {

int32_t FirstLocation(const SPartitionInfo& info)
{
    return info.HasFlag(SPartitionInfo::FLAG_LOCATIONS_FROM_ONE) ? 1 : 0;
}

// The blocks of a file of that size in the partition; a size of -1 (unknown) counts as 0.
int32_t BlocksOf(int64_t size, const SPartitionInfo& info)
{
    return Queue::CBlockBase::CountBlocks(static_cast<uint64_t>(std::max<int64_t>(size, 0)), info);
}

} // namespace

const Product::SPartition& CFileManager::ModelPartition(int partition) const
{
    return Util::ModelPartition(GetPartition(partition));
}

// A file whose name is taken in another bank goes in only when the user lets it replace
// that file, which is then deleted; a file whose twin is in the target bank is kept.
ICommand::EResult CFileManager::SortOutSameNamed(const CPartition& live, int bank, const CLocalFileCollection& files,
                                                 std::vector<SFileLocation>& deletes,
                                                 std::vector<CLocalFilePtr>& kept)
{
    for (const CLocalFilePtr& file : files) {
        Util::SCmpFileRes compared;
        if (Util::CmpFile(live, file, &compared) != 0)
            return Fail(RESULT_LOCAL_FILE_ERROR, compared.error);
        if (!(compared.flags & Util::SCmpFileRes::ON_INSTRUMENT) || compared.location.bank == bank) {
            kept.push_back(file);
            continue;
        }
        Util::SReplaceRes decision;
        const EResult answer =
            Util::CheckReplace(live, file, wxS("Bank Download"), REPLACE_ASK, &decision, GetPrompt());
        // No leaves this file out; the others go on.
        if (answer == RESULT_UP_TO_DATE)
            continue;
        if (answer != RESULT_SUCCESS)
            return Fail(answer, decision.text.empty() ? ResultText(answer) : decision.text);
        if (decision.decision & Util::SReplaceRes::REPLACE_BIT) {
            deletes.push_back(compared.location);
            kept.push_back(file);
        }
    }
    return RESULT_SUCCESS;
}

ICommand::EResult CFileManager::DownloadBank(const CLocalFileCollection& files, int partition, int bank)
{
    ResetErrorDetail();
    if (m_state != STATE_IDLE)
        return Fail(RESULT_NOT_READY, wxS("Instrument is not ready"));
    if (files.Size() == 0)
        return Fail(RESULT_ARGUMENT_ERROR, wxS("Internal Error: No files to download."));
    const CPartition* live = partition >= 0 && partition < m_partitionCount ? GetPartition(partition) : nullptr;
    const bool everyBank = bank == SDownloadTarget::kEveryBank;
    const SPartitionInfo* info = live ? &live->GetInfo() : nullptr;
    const int32_t bankCount = info ? static_cast<int32_t>(info->RealBankCount()) : 0;
    if (!live || bank == -1 || (!everyBank && (bank < 0 || bank >= bankCount)))
        return Fail(RESULT_ARGUMENT_ERROR, wxS("Internal Error: Download location unspecified."));
    const auto bankLabel = [&](int32_t b) { return info->banks[static_cast<size_t>(b)].GetLabel(); };
    const auto bankSize = [&](int32_t b) { return info->banks[static_cast<size_t>(b)].size; };
    const auto tooManyForBank = [&](size_t count, int32_t b) {
        return wxString::Format(wxS("You tried to download %d files, but bank \"%s\" can only contain a maximum of "
                                    "%d files.\n\nPlease try again with fewer files."),
                                static_cast<int>(count), bankLabel(b), bankSize(b));
    };
    if (!everyBank && static_cast<int64_t>(files.Size()) > bankSize(bank))
        return Fail(RESULT_BANK_TOO_SMALL, tooManyForBank(files.Size(), bank));
    if (everyBank && static_cast<int64_t>(files.Size()) > live->GetLocationCount())
        return Fail(RESULT_FILE_SYSTEM_TOO_SMALL,
                    wxString::Format(wxS("You tried to download %d files, but the %s partition can only contain a "
                                         "maximum of %d files.\n\nPlease try again with fewer files."),
                                     static_cast<int>(files.Size()), live->GetName(),
                                     static_cast<int>(live->GetLocationCount())));

    // Two files of one name: the second would be refused, and a twin of theirs in another
    // bank replaced twice.
    if (live->HasUniqueNames()) {
        std::set<wxString> names;
        for (const CLocalFilePtr& file : files)
            if (!names.insert(file->GetName()).second)
                return CDownloadPlanner::FileExists(file, m_errorDetail);
    }

    std::vector<SFileLocation> deletes;
    std::vector<CLocalFilePtr> kept;
    if (!everyBank && live->HasUniqueNames()) {
        const EResult result = SortOutSameNamed(*live, bank, files, deletes, kept);
        if (result != RESULT_SUCCESS)
            return result;
    } else {
        for (const CLocalFilePtr& file : files)
            kept.push_back(file);
    }

    uint64_t freed = 0;
    for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it) {
        const CFile& file = *it->second;
        if (everyBank || file.GetBank() == bank) {
            deletes.push_back(SFileLocation{partition, file.GetBank(), file.GetLocation()});
            freed += static_cast<uint32_t>(BlocksOf(file.GetSize(), *info));
        }
    }

    // Each kept file goes to the bank: the target, or with every bank its stored one.
    std::map<int32_t, std::vector<CLocalFilePtr>> byBank;
    uint64_t needed = 0;
    wxString homeless;
    for (const CLocalFilePtr& file : kept) {
        FileStream::EResult status = FileStream::FS_SUCCESS;
        const FileStream::CMetaData* meta = file->GetMetaData(&status);
        if (status != 0)
            return CDownloadPlanner::LocalFileFailure(file, status, m_errorDetail);
        needed += static_cast<uint32_t>(BlocksOf(meta->GetSize(), *info));
        const int32_t home = everyBank ? meta->GetBank() : bank;
        if (home < 0 || home >= bankCount)
            homeless += wxS("\n\"") + file->GetFullName() + wxS("\"");
        else
            byBank[home].push_back(file);
    }
    if (!homeless.empty())
        return Fail(RESULT_ARGUMENT_ERROR,
                    wxS("These files do not name a bank of the ") + live->GetName() +
                        wxS(" partition, so they have no bank to go to:") + homeless +
                        wxS("\n\nPlease download them to a bank of your choice."));

    uint32_t eraseBlocks = 0;
    const EResult space = m_planner.CheckFreeSpace(
        partition, static_cast<uint32_t>(std::min<uint64_t>(needed, UINT32_MAX)),
        static_cast<uint32_t>(std::min<uint64_t>(freed, UINT32_MAX)), eraseBlocks, m_errorDetail);
    if (space != RESULT_SUCCESS)
        return space;

    m_current.reset();
    Queue::CEntryQueue& queue = NewWorkingQueue();
    for (const SFileLocation& where : deletes) {
        CFile* file = nullptr;
        live->FindFileByLocation(where, file);
        queue.PushBack(std::make_unique<Queue::CDelete>(where, file ? BlocksOf(file->GetSize(), *info) : 0));
    }
    if (eraseBlocks > 0)
        queue.PushBack(std::make_unique<Queue::CErase>(SFileLocation{partition, bank, -1},
                                                       static_cast<int32_t>(eraseBlocks)));
    const int32_t first = FirstLocation(*info);
    for (int32_t b = everyBank ? 0 : bank; b < bankCount; ++b) {
        const auto found = byBank.find(b);
        if (found == byBank.end())
            continue;
        const std::vector<CLocalFilePtr>& bankFiles = found->second;
        const int32_t size = bankSize(b);
        if (static_cast<int64_t>(bankFiles.size()) > size - first) {
            DiscardWorkingQueue();
            if (!everyBank)
                return Fail(RESULT_BANK_TOO_SMALL, tooManyForBank(bankFiles.size(), b));
            return Fail(RESULT_BANK_TOO_SMALL,
                        wxString::Format(wxS("The set of files you are trying to download have destination "
                                             "conflicts.\n%d files want to go in bank \"%s\", but that bank can only "
                                             "contain %d files.\n\nPlease try again with different set of files."),
                                         static_cast<int>(bankFiles.size()), bankLabel(b), size));
        }
        // A file keeps the location it records when no earlier file of the bank claimed it;
        // the others take the lowest locations left.
        std::vector<bool> claimed(static_cast<size_t>(size), false);
        std::vector<std::pair<CLocalFilePtr, int32_t>> placed;
        std::vector<CLocalFilePtr> others;
        for (const CLocalFilePtr& file : bankFiles) {
            const int32_t stored = file->GetMetaData()->GetLocation();
            if (stored >= first && stored < size && !claimed[static_cast<size_t>(stored)]) {
                claimed[static_cast<size_t>(stored)] = true;
                placed.emplace_back(file, stored);
            } else {
                others.push_back(file);
            }
        }
        int32_t next = first;
        for (const CLocalFilePtr& file : others) {
            while (claimed[static_cast<size_t>(next)])
                ++next;
            claimed[static_cast<size_t>(next)] = true;
            placed.emplace_back(file, next);
        }
        for (const auto& [file, location] : placed) {
            FileStream::EResult status = FileStream::FS_SUCCESS;
            const FileStream::CMetaData* meta = file->GetMetaData(&status);
            if (status != 0) {
                DiscardWorkingQueue();
                return CDownloadPlanner::LocalFileFailure(file, status, m_errorDetail);
            }
            queue.PushBack(std::make_unique<Queue::CDownload>(SFileLocation{partition, b, location}, file,
                                                              BlocksOf(meta->GetSize(), *info)));
        }
    }

    ApplyPlannedEffects(queue);
    const SFileLocation bracket{partition, bank, -1};
    queue.PushFront(std::make_unique<Queue::CBegin>(bracket));
    queue.PushBack(std::make_unique<Queue::CPartState>(bracket));
    queue.PushBack(std::make_unique<Queue::CEnd>(bracket));
    queue.SetDownload(true);
    ExecuteQueue();
    return RESULT_SUCCESS;
}

} // namespace Orsk::FileManager
