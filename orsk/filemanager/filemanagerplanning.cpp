/*
 * Turns local files into an ordered list of deletes, an optional erase and downloads, and refuses
 * the request with a message when it cannot fit. PlanDownload places files one by one:
 * PlanOneDownload picks each place through FindFreeLocation, which looks at the entries planned so
 * far, so each entry must be queued before the next file is placed. DownloadBank instead replaces
 * the contents of one bank or of every bank and starts the queue itself. Both have CheckFreeSpace
 * compare the block totals before the steps are handed on. Messages are left in m_errorDetail or
 * in the caller's text.
 */
#include "orsk/filemanager/filemanager.h"

#include <algorithm>
#include <map>
#include <set>

#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/queue/entries.h"
#include "orsk/filemanager/queue/entryqueue.h"
#include "orsk/filemanager/util/filecompare.h"
#include "orsk/filemanager/util/modelpartition.h"
#include "orsk/filestream/result.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"

// Download planning: where each file goes, what it replaces, whether the partition has room.

namespace Orsk::FileManager {

using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::SFileLocation;
using Protocol::FileTransfer::SPartitionInfo;

namespace {

// A file taking four locations fills its own and the next three.
constexpr int32_t kMultiLocationRun = 4;

// Sets the message and returns the result together, so that a caller can refuse a file in a single
// return statement.
ICommand::EResult FileExists(const CLocalFilePtr& file, wxString& text)
{
    text = wxS("File \"") + file->GetFullName() + wxS("\" does already exist.");
    return ICommand::RESULT_FILE_EXISTS;
}

// The block count becomes a double before the multiplication, so large partitions do not overflow.
// For example, 32 blocks of 65536 bytes give 2.0.
double BlocksToMB(uint64_t blocks, uint32_t blockSize)
{
    return static_cast<double>(blocks) * blockSize / 1048576.0;
}

// The lowest usable location. A bank's size is used as an exclusive upper bound in the searches
// below, so with a first location of 1 and a size of 8 the usable ones are 1 to 7.
int32_t FirstLocation(const SPartitionInfo& info)
{
    return info.HasFlag(SPartitionInfo::FLAG_LOCATIONS_FROM_ONE) ? 1 : 0;
}

// The blocks of a file of that size in the partition; a size of -1 (unknown) counts as 0.
int32_t BlocksOf(int64_t size, const SPartitionInfo& info)
{
    return Queue::CBlockBase::CountBlocks(static_cast<uint64_t>(std::max<int64_t>(size, 0)), info);
}

// The cast is unchecked, so the entry must be one that carries blocks. The only caller passes the
// download that PlanOneDownload has just made.
int32_t BlocksOfEntry(const Queue::CEntry& entry)
{
    return static_cast<const Queue::CBlockBase&>(entry).GetBlocks();
}

} // namespace

const Product::SPartition& CFileManager::ModelPartition(int partition) const
{
    return Util::ModelPartition(GetPartition(partition));
}

wxString CFileManager::GetItemNoun(int partition) const { return ModelPartition(partition).GetItemNoun(); }

// Without a reader each file counts as one location, so PlanOneDownload never looks for a run of
// four.
int32_t CFileManager::CountLocalLocations(const CLocalFilePtr& file) const
{
    return m_locationCountReader ? m_locationCountReader(file) : 1;
}

// Reservations exist for a single partition, the one whose files can take four locations;
// elsewhere the list is not even searched.
bool CFileManager::IsReserved(int partition, int32_t bank, int32_t location) const
{
    if (partition != m_multiLocationPartition)
        return false;
    return std::any_of(m_reserved.begin(), m_reserved.end(), [&](const SFileLocation& reserved) {
        return reserved.bank == bank && reserved.location == location;
    });
}

// The search treats as taken what the instrument holds (unless a planned delete frees it),
// what planned downloads, moves and copies will fill, and the locations that four-location
// files reserve.
bool CFileManager::FindFreeLocation(int partition, int32_t& bank, int32_t& location, int32_t startBank,
                                    int32_t startLocation, const Queue::CEntryQueue& planned,
                                    const Queue::CEntryQueue& plannedDeletes, bool keepStart)
{
    const CPartition* live = GetPartition(partition);
    if (!live)
        return false;
    const SPartitionInfo& info = live->GetInfo();
    const int32_t bankCount = static_cast<int32_t>(info.RealBankCount());
    const int32_t first = FirstLocation(info);
    // A start of -1 means no preference and becomes the first bank or the first usable location.
    const int32_t fromBank = startBank == -1 ? 0 : startBank;
    const int32_t fromLocation = startLocation == -1 ? first : startLocation;
    // Remembers whether the search starts somewhere after the very beginning. Only then are there
    // earlier places left to try once the forward pass has failed.
    const bool specific = fromBank != 0 || fromLocation != first;
    const bool bankBound = live->IsBankBound();

    // What the planned steps free and fill, gathered once: a plan of many files asks for a
    // location per file.
    using Place = std::pair<int32_t, int32_t>;
    // Only deletes count here. A freed place is open again even though the instrument still lists
    // its file, because the deletes run before the downloads.
    std::set<Place> freed;
    for (size_t i = 0; const Queue::CEntry* entry = plannedDeletes.At(i); ++i)
        if (entry->GetType() == Queue::TYPE_DELETE)
            freed.emplace(entry->GetLocation().bank, entry->GetLocation().location);
    std::set<Place> filled;
    for (size_t i = 0; const Queue::CEntry* entry = planned.At(i); ++i) {
        if (entry->GetType() == Queue::TYPE_DOWNLOAD)
            filled.emplace(entry->GetLocation().bank, entry->GetLocation().location);
        else if (entry->GetType() == Queue::TYPE_MOVE)
            filled.emplace(static_cast<const Queue::CMove*>(entry)->GetDestination().bank,
                           static_cast<const Queue::CMove*>(entry)->GetDestination().location);
        else if (entry->GetType() == Queue::TYPE_COPY)
            filled.emplace(static_cast<const Queue::CCopy*>(entry)->GetDestination().bank,
                           static_cast<const Queue::CCopy*>(entry)->GetDestination().location);
    }
    // A freed place is not free for good: if a planned entry has filled it since, or it is
    // reserved, it counts as taken again. That stops two files of one plan from getting the place
    // of the same deleted file.
    const auto isTaken = [&](int32_t b, int32_t l) {
        const SFileLocation here{partition, b, l};
        CFile* file = nullptr;
        if (live->FindFileByLocation(here, file) == CPartition::PARTITION_DONE && !freed.count({b, l}))
            return true;
        return filled.count({b, l}) != 0 || IsReserved(partition, b, l);
    };
    // Searches one bank upwards from a location and sets the results only on success. A bank
    // number out of range finds nothing, so callers may pass one that came from a file's metadata.
    const auto walk = [&](int32_t b, int32_t from) {
        if (b < 0 || b >= bankCount)
            return false;
        for (int32_t l = std::max(from, 0); l < info.banks[static_cast<size_t>(b)].size; ++l) {
            if (!isTaken(b, l)) {
                bank = b;
                location = l;
                return true;
            }
        }
        return false;
    };

    // The forward pass takes the start bank from the start location, then the same bank from its
    // beginning, then the later banks. With three banks and a start at bank 1, location 5, it
    // tries bank 1 from 5, bank 1 from the first location, then bank 2. A bank-bound partition
    // stays in the start bank. With keepStart the beginning of the start bank is skipped, and the
    // later banks are entered at the start location too.
    const int32_t lastBank = bankBound ? fromBank : bankCount - 1;
    for (int32_t b = fromBank; b <= lastBank; ++b) {
        if (b == fromBank) {
            if (walk(b, fromLocation))
                return true;
            if (fromLocation != first && !keepStart && walk(b, first))
                return true;
        } else if (walk(b, keepStart ? fromLocation : first)) {
            return true;
        }
    }
    // A search from the very beginning has already seen everything. Otherwise the pass is repeated
    // from the first location, over all banks or, when bank-bound, over the start bank alone; this
    // is what reaches the banks before the start.
    if (!specific)
        return false;
    if (bankBound)
        return walk(fromBank, first);
    for (int32_t b = 0; b < bankCount; ++b)
        if (walk(b, first))
            return true;
    return false;
}

// Compares block counts only; locations are the business of FindFreeLocation. Too small means that
// the files exceed the capacity computed here, full means that deleting more files would help.
// eraseBlocks is above 0 only when the plan needs an erase step before its downloads.
ICommand::EResult CFileManager::CheckFreeSpace(int partition, uint32_t needed, uint32_t freed, uint32_t& eraseBlocks,
                                               wxString& text)
{
    eraseBlocks = 0;
    const CPartition* live = GetPartition(partition);
    if (!live)
        return RESULT_ARGUMENT_ERROR;
    const SPartitionInfo& info = live->GetInfo();
    const bool eraseFirst = info.HasFlag(SPartitionInfo::FLAG_DELETED_AWAITS_CLEAN);
    const uint64_t free = info.usage[SPartitionInfo::USAGE_FREE_BLOCKS];
    // Blocks of deleted files count as obtainable only where the partition reports that they await
    // cleaning.
    const uint64_t deleted = eraseFirst ? info.usage[SPartitionInfo::USAGE_DELETED_BLOCKS] : 0;
    const uint64_t capacity = uint64_t{freed} + free + info.usage[SPartitionInfo::USAGE_USED_BLOCKS] + deleted;
    const uint64_t available = uint64_t{freed} + free + deleted;
    const uint32_t blockSize = info.eraseBlockSize;
    if (capacity < needed) {
        text = wxString::Format(wxS("You tried to download %.1f MB of files, but the %s partition can only contain a "
                                    "maximum of %.1f MB.\n\nPlease try again with files of smaller size."),
                                BlocksToMB(needed, blockSize), live->GetName(), BlocksToMB(capacity, blockSize));
        return RESULT_FILE_SYSTEM_TOO_SMALL;
    }
    // Enough blocks are free already, so no erase is asked for, even if the plan also deletes
    // files.
    if (free >= needed)
        return RESULT_SUCCESS;
    if (available >= needed) {
        // The shortfall is measured against the free blocks alone, since blocks freed by this plan
        // must be erased as well. With 10 needed, 4 free, 3 freed and 5 deleted, 12 are available
        // and 6 are to be erased.
        if (eraseFirst)
            eraseBlocks = static_cast<uint32_t>(needed - free);
        return RESULT_SUCCESS;
    }
    text = wxString::Format(wxS("You tried to download %.1f MB of files, but the %s partition only has %.1f MB of "
                                "free space.\n\nPlease delete some files (at least %.1fMB) and try again."),
                            BlocksToMB(needed, blockSize), live->GetName(), BlocksToMB(available, blockSize),
                            BlocksToMB(needed - available, blockSize));
    return RESULT_FILE_SYSTEM_FULL;
}

// The result of a local file whose metadata cannot be read, with its message.
ICommand::EResult CFileManager::LocalFileFailure(const CLocalFilePtr& file, int status, wxString& text)
{
    // The message always comes from the file itself; the status only selects the result that goes
    // with it.
    text = file->GetErrorMessage();
    if (status == FileStream::FS_CHECKSUM_ERROR)
        return RESULT_INVALID_CHECKSUM;
    if (status == FileStream::FS_UNSUPPORTED_VERSION)
        return RESULT_UNSUPPORTED_VERSION;
    return RESULT_LOCAL_FILE_ERROR;
}

// Finds the place for one file and makes its download entry. The two queues hold what earlier
// files of the same plan fill and free. The entry is set only on success, and the caller has to
// queue it before it plans the next file.
ICommand::EResult CFileManager::PlanOneDownload(const SDownloadTarget& target, const CLocalFilePtr& file,
                                                std::unique_ptr<Queue::CEntry>& entry, bool replacing,
                                                wxString& text, const Queue::CEntryQueue& plannedDownloads,
                                                const Queue::CEntryQueue& plannedDeletes)
{
    const int partition = target.location.partition;
    const CPartition* live = GetPartition(partition);
    if (!live)
        return RESULT_ARGUMENT_ERROR;
    int status = 0;
    const FileStream::CMetaData* meta = file->GetMetaData(&status);
    if (status != 0)
        return LocalFileFailure(file, status, text);
    const SPartitionInfo& info = live->GetInfo();
    const int32_t blocks = BlocksOf(meta->GetSize(), info);

    const int32_t targetBank = target.location.bank;
    const int32_t targetLocation = target.location.location;
    // A bank named by the target wins, with the file's recorded location filling in when the
    // target gives none. Without a target bank, the file's recorded bank and location are used as
    // a pair. If neither names a bank, the search starts without one.
    int32_t startBank = -1;
    int32_t startLocation = targetLocation;
    if (targetBank >= 0) {
        startBank = targetBank;
        startLocation = targetLocation >= 0 ? targetLocation : meta->GetLocation();
    } else if (meta->GetBank() >= 0) {
        startBank = meta->GetBank();
        startLocation = meta->GetLocation();
    }

    const wxString noun = GetItemNoun(partition);
    int32_t bank = startBank;
    int32_t location = startLocation;
    if (replacing) {
        // The caller deletes the file at the start position; the new one takes its place.
    } else if (partition == m_multiLocationPartition && CountLocalLocations(file) == kMultiLocationRun) {
        const wxString full = wxS("Unable to find enough free locations in partition list.\n\nPlease delete some ") +
                              noun + wxS("s, and try again.");
        // With no bank to start from, the run starts in the first bank.
        bank = std::max(startBank, 0);
        // The bank may come from the file's metadata and need not exist in this partition, so it
        // is checked before it is used as an index.
        if (static_cast<size_t>(bank) >= info.RealBankCount()) {
            text = full;
            return RESULT_PARTITION_LIST_FULL;
        }
        const int32_t size = info.banks[static_cast<size_t>(bank)].size;
        // A start outside the bank falls back to 0, so the run search always begins inside it.
        int32_t run = startLocation >= 0 && startLocation < size ? startLocation : 0;
        bool wrapped = false;
        // Looks for four adjacent free locations within one bank, where k counts those confirmed
        // so far. In a bank of 8 with a start at 5, locations 5, 6 and 7 may be free, but 8 is
        // past the end, so the search begins once more at 0. Reaching the end a second time means
        // that there is no such run.
        for (int32_t k = 0; k < kMultiLocationRun;) {
            const int32_t wanted = run + k;
            if (wanted >= size) {
                if (wrapped) {
                    text = full;
                    return RESULT_PARTITION_LIST_FULL;
                }
                wrapped = true;
                run = 0;
                k = 0;
                continue;
            }
            int32_t foundBank = -1;
            int32_t foundLocation = -1;
            if (!FindFreeLocation(partition, foundBank, foundLocation, bank, wanted, plannedDownloads, plannedDeletes,
                                  false)) {
                text = full;
                return RESULT_PARTITION_LIST_FULL;
            }
            // FindFreeLocation may answer with a later place or another bank. Only the exact
            // location asked for extends the run.
            if (foundBank == bank && foundLocation == wanted) {
                ++k;
            } else {
                // Any run that includes the taken location is impossible, so the next candidate
                // starts right behind it.
                run = wanted + 1;
                k = 0;
            }
        }
        location = run;
        // Only the three following locations are reserved. The first is covered by the download
        // entry, which later searches see among the planned downloads.
        for (int32_t k = 1; k < kMultiLocationRun; ++k)
            m_reserved.push_back({partition, bank, run + k});
    } else if (!FindFreeLocation(partition, bank, location, startBank, startLocation, plannedDownloads,
                                 plannedDeletes, false)) {
        // Without a start bank there is no label to put into the message, so this case has its own
        // wording.
        if (live->IsBankBound() && startBank < 0) {
            text = wxS("The bank is full.\n\nPlease delete some ") + noun + wxS("s, and try again.");
            return RESULT_BANK_TOO_SMALL;
        }
        if (live->IsBankBound()) {
            const wxString label = static_cast<size_t>(startBank) < info.RealBankCount()
                                       ? info.banks[static_cast<size_t>(startBank)].GetLabel()
                                       : wxString();
            text = wxString::Format(wxS("The bank \"%s\" is full.\n\nPlease delete some %ss, and try again."), label,
                                    noun);
            return RESULT_BANK_TOO_SMALL;
        }
        text = wxString::Format(wxS("The %s partition is full.\n\nPlease delete some %ss, and try again."),
                                live->GetName(), noun);
        return RESULT_PARTITION_LIST_FULL;
    }

    // Where files are not bound to a bank, the search can move on to another one. If the target
    // names bank 2 and the only free place is in bank 3, the file is refused unless anyBank allows
    // the change.
    if (targetBank >= 0 && bank != targetBank && target.anyBank == 0) {
        const wxString label = static_cast<size_t>(targetBank) < info.RealBankCount()
                                   ? info.banks[static_cast<size_t>(targetBank)].GetLabel()
                                   : wxString();
        text = wxS("The bank \"") + label + wxS("\" is full.\n\nPlease delete some ") + noun +
               wxS("s, or choose another bank for download.");
        return RESULT_BANK_TOO_SMALL;
    }
    entry = std::make_unique<Queue::CDownload>(SFileLocation{partition, bank, location}, file, blocks);
    return RESULT_SUCCESS;
}

// The entries are gathered in local queues and moved into the plan at the very end, so a refusal
// at any file leaves the plan without a partial set of steps.
ICommand::EResult CFileManager::PlanDownload(const SDownloadTarget& target, const CLocalFileCollection& files,
                                             EReplace replace, Queue::CEntryQueue& plan)
{
    const int partition = target.location.partition;
    const CPartition* live = GetPartition(partition);
    if (!live)
        return RESULT_ARGUMENT_ERROR;
    const SPartitionInfo& info = live->GetInfo();

    // Files that know their place go first, so that they get it before others fill it.
    std::vector<CLocalFilePtr> ordered[3];
    for (const CLocalFilePtr& file : files) {
        int status = 0;
        const FileStream::CMetaData* meta = file->GetMetaData(&status);
        if (status != 0)
            return LocalFileFailure(file, status, m_errorDetail);
        // Counts what the file records: bank and location put it in group 0, one of them in group
        // 1, neither in group 2. Within a group the files keep the order of the collection.
        const int known = (meta->GetBank() >= 0 ? 1 : 0) + (meta->GetLocation() >= 0 ? 1 : 0);
        ordered[2 - known].push_back(file);
    }

    Queue::CEntryQueue deletes;
    Queue::CEntryQueue downloads;
    uint64_t needed = 0;
    uint64_t freed = 0;
    // Where names are unique, a name an earlier file of this download takes is taken: the
    // instrument would refuse the second file.
    std::set<wxString> names;
    // An instrument file is replaced once, however many files of the download find it.
    std::set<SFileLocation> replacedPlaces;
    for (const auto& group : ordered) {
        for (const CLocalFilePtr& file : group) {
            if (live->HasUniqueNames() && !names.insert(file->GetName()).second)
                return FileExists(file, m_errorDetail);
            CFile* replaced = nullptr;
            if (live->IsValid()) {
                // Unique names make the file of the same name the one to replace. Otherwise it is
                // whatever stands at the target location, and that location is the same for each
                // file of the call.
                if (!live->HasUniqueNames())
                    live->FindFileByLocation(target.location, replaced);
                else
                    live->FindFileByName(file->GetName(), replaced, false);
            }
            // Without this, several files sent to one location would each delete the same
            // instrument file and claim its place. The later ones go through the free-place search
            // instead.
            if (replaced && replacedPlaces.count(replaced->GetFileLocation()))
                replaced = nullptr;
            SDownloadTarget place = target;
            bool replacing = false;
            // The new file takes over the exact place of the old one, and the old blocks are
            // credited to the space check. PlanOneDownload then skips its search, because the
            // place is known to become free.
            if (replaced && replace == REPLACE_SAME_NAME) {
                const int32_t blocks = BlocksOf(replaced->GetSize(), info);
                replacedPlaces.insert(replaced->GetFileLocation());
                deletes.PushBack(std::make_unique<Queue::CDelete>(replaced->GetFileLocation(), blocks));
                freed += static_cast<uint32_t>(blocks);
                place.location = replaced->GetFileLocation();
                place.location.partition = partition;
                replacing = true;
            } else if (replaced && live->HasUniqueNames()) {
                // Only unique names turn a match into a refusal. Where names may repeat, an
                // occupied target location just sends the file on to the next free place.
                return FileExists(file, m_errorDetail);
            }
            std::unique_ptr<Queue::CEntry> entry;
            const EResult result = PlanOneDownload(place, file, entry, replacing, m_errorDetail, downloads, deletes);
            if (result != RESULT_SUCCESS)
                return result;
            // Summed in 64 bits, because many files together may exceed what the 32-bit parameters
            // of CheckFreeSpace can hold.
            needed += static_cast<uint32_t>(BlocksOfEntry(*entry));
            downloads.PushBack(std::move(entry));
        }
    }

    uint32_t eraseBlocks = 0;
    // Clamped instead of cut off: a total of 4294967301 blocks would otherwise arrive as 5 and
    // seem to fit.
    const EResult space = CheckFreeSpace(partition, static_cast<uint32_t>(std::min<uint64_t>(needed, UINT32_MAX)),
                                         static_cast<uint32_t>(std::min<uint64_t>(freed, UINT32_MAX)), eraseBlocks,
                                         m_errorDetail);
    if (space != RESULT_SUCCESS)
        return space;
    // The order of the steps is essential. Deletes release the blocks, the erase makes them
    // writable, and only then can the downloads use them.
    while (!deletes.IsEmpty())
        plan.PushBack(deletes.TakeFront());
    if (eraseBlocks > 0)
        plan.PushBack(std::make_unique<Queue::CErase>(target.location, static_cast<int32_t>(eraseBlocks)));
    while (!downloads.IsEmpty())
        plan.PushBack(downloads.TakeFront());
    return RESULT_SUCCESS;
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
        // A twin in the target bank needs no delete here, since DownloadBank deletes everything in
        // that bank anyway. Adding it would delete the same place twice.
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
        // The twin's deletion and the new file's admission are decided together, so an old file is
        // never given up without its replacement being kept.
        if (decision.decision & Util::SReplaceRes::REPLACE_BIT) {
            deletes.push_back(compared.location);
            kept.push_back(file);
        }
    }
    return RESULT_SUCCESS;
}

// Replaces the whole contents of a bank, or of the partition when bank is kEveryBank. Everything
// that can be checked without a queue is checked first, so that most refusals leave the working
// queue as it was.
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
    // The helpers below use info and index its banks without checks of their own, so they may be
    // called only after this test, and the bank ones only with a real bank.
    if (!live || bank == -1 || (!everyBank && (bank < 0 || bank >= bankCount)))
        return Fail(RESULT_ARGUMENT_ERROR, wxS("Internal Error: Download location unspecified."));
    const auto bankLabel = [&](int32_t b) { return info->banks[static_cast<size_t>(b)].GetLabel(); };
    const auto bankSize = [&](int32_t b) { return info->banks[static_cast<size_t>(b)].size; };
    const auto tooManyForBank = [&](size_t count, int32_t b) {
        return wxString::Format(wxS("You tried to download %d files, but bank \"%s\" can only contain a maximum of "
                                    "%d files.\n\nPlease try again with fewer files."),
                                static_cast<int>(count), bankLabel(b), bankSize(b));
    };
    // A cheap test on the number of files, made before the user is asked anything and before sizes
    // are added up.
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
                return FileExists(file, m_errorDetail);
    }

    std::vector<SFileLocation> deletes;
    std::vector<CLocalFilePtr> kept;
    // Twins matter only when a single bank is replaced. With every bank, all files of the
    // partition are deleted, and without unique names a twin is no conflict.
    if (!everyBank && live->HasUniqueNames()) {
        const EResult result = SortOutSameNamed(*live, bank, files, deletes, kept);
        if (result != RESULT_SUCCESS)
            return result;
    } else {
        for (const CLocalFilePtr& file : files)
            kept.push_back(file);
    }

    uint64_t freed = 0;
    // Lists every file of the replaced banks for deletion, whether or not a new file takes its
    // place.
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
    // Collects the names of all files without a valid bank, so that one message can list them
    // together.
    wxString homeless;
    for (const CLocalFilePtr& file : kept) {
        int status = 0;
        const FileStream::CMetaData* meta = file->GetMetaData(&status);
        if (status != 0)
            return LocalFileFailure(file, status, m_errorDetail);
        needed += static_cast<uint32_t>(BlocksOf(meta->GetSize(), *info));
        // For a single bank the target overrides what the file records, so the range test can fail
        // only when every bank is being replaced.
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
    const EResult space = CheckFreeSpace(partition, static_cast<uint32_t>(std::min<uint64_t>(needed, UINT32_MAX)),
                                         static_cast<uint32_t>(std::min<uint64_t>(freed, UINT32_MAX)), eraseBlocks,
                                         m_errorDetail);
    if (space != RESULT_SUCCESS)
        return space;

    // From here on the previous working queue is gone. Any refusal further down has to call
    // DiscardWorkingQueue, or a half-filled queue would stay behind.
    m_current.reset();
    Queue::CEntryQueue& queue = NewWorkingQueue();
    for (const SFileLocation& where : deletes) {
        // The size is looked up again because the list holds only places. A place where no file is
        // found is still queued, with 0 blocks.
        CFile* file = nullptr;
        live->FindFileByLocation(where, file);
        queue.PushBack(std::make_unique<Queue::CDelete>(where, file ? BlocksOf(file->GetSize(), *info) : 0));
    }
    if (eraseBlocks > 0)
        queue.PushBack(std::make_unique<Queue::CErase>(SFileLocation{partition, bank, -1},
                                                       static_cast<int32_t>(eraseBlocks)));
    const int32_t first = FirstLocation(*info);
    // For a single bank, only that bank has files in the map, and the later numbers are passed
    // over.
    for (int32_t b = everyBank ? 0 : bank; b < bankCount; ++b) {
        const auto found = byBank.find(b);
        if (found == byBank.end())
            continue;
        const std::vector<CLocalFilePtr>& bankFiles = found->second;
        const int32_t size = bankSize(b);
        // The usable number is smaller by one where locations start at 1: a bank of size 128 then
        // takes 127 files. The loops below rely on this limit.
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
        // In a bank of 8 starting at 0, three files that record 3, 3 and nothing get 3, 0 and 1.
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
            // Needs no bounds test, because the bank has at least as many usable locations as
            // files, so one is always left. Marking the location as claimed makes the next round
            // move past it.
            while (claimed[static_cast<size_t>(next)])
                ++next;
            claimed[static_cast<size_t>(next)] = true;
            placed.emplace_back(file, next);
        }
        for (const auto& [file, location] : placed) {
            int status = 0;
            const FileStream::CMetaData* meta = file->GetMetaData(&status);
            // The metadata is asked for again when the entry is made. A failure now drops the
            // whole queue, including the deletes, so nothing is removed for a download that cannot
            // be completed.
            if (status != 0) {
                DiscardWorkingQueue();
                return LocalFileFailure(file, status, m_errorDetail);
            }
            queue.PushBack(std::make_unique<Queue::CDownload>(SFileLocation{partition, b, location}, file,
                                                              BlocksOf(meta->GetSize(), *info)));
        }
    }

    ApplyPlannedEffects(queue);
    // The finished queue reads: begin, deletes, erase if needed, downloads, partition state, end.
    // The brackets go on last, since the deletes and downloads are simply appended before.
    const SFileLocation bracket{partition, bank, -1};
    queue.PushFront(std::make_unique<Queue::CBegin>(bracket));
    queue.PushBack(std::make_unique<Queue::CPartState>(bracket));
    queue.PushBack(std::make_unique<Queue::CEnd>(bracket));
    queue.SetDownload(true);
    // ExecuteQueue returns nothing, so the success below says only that the queue was planned and
    // handed over, not how its steps turned out.
    ExecuteQueue();
    return RESULT_SUCCESS;
}

} // namespace Orsk::FileManager
