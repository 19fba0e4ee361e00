#include "orsk/filemanager/filesession/downloadplanner.h"

#include <algorithm>
#include <optional>
#include <set>

#include "orsk/filemanager/filesession/partitionrenumbering.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/queue/entries.h"
#include "orsk/filemanager/queue/entryqueue.h"
#include "orsk/filemanager/util/transfercheck/banklabel.h"
#include "orsk/filemanager/util/transfercheck/downloadstart.h"
#include "orsk/filemanager/util/transfercheck/filecompare.h"
#include "orsk/filemanager/util/transfercheck/localfilebytes.h"
#include "orsk/filemanager/util/transfercheck/modelpartition.h"
#include "orsk/filemanager/util/filenames/namechecks.h"
#include "orsk/filestream/result.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "tavik/protocol/filetransfer/dependencyblock.h"

namespace Orsk::FileManager {

using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::SFileLocation;
using Protocol::FileTransfer::SPartitionInfo;
using enum ICommand::EReplace;

namespace {

using enum ICommand::EResult;

// A file taking four locations fills its own and the next three.
constexpr int32_t kMultiLocationRun = 4;

// The entries a local program names its sounds with, as it would be written; none for a
// file that carries no list or cannot be read (its download reports that itself).
std::optional<std::vector<Tavik::Protocol::FileTransfer::SDepSpec>> ListedDependencies(const CLocalFilePtr& file)
{
    const std::optional<std::vector<uint8_t>> data = Util::ReadLocalFileBytes(file);
    if (!data)
        return std::nullopt;
    return Tavik::Protocol::FileTransfer::DependenciesInData(*data);
}

// A program for a unit that numbers its partitions otherwise than the programs it comes with
// (the family's, or those of the unit a backup was taken from: numbered) gets its entries
// renumbered once written; one that plays a sound of a partition the unit lacks is refused
// before anything is sent.
ICommand::EResult RenumberProgram(const ICommandEx& partitions, const CPartition& live, bool entriesByPlace,
                                  const std::vector<wxString>& numbered, const Queue::CDownload& download,
                                  Queue::CEntryQueue& relinks, wxString& text)
{
    if (!live.GetInfo().HasFlag(SPartitionInfo::FLAG_DEPENDENCIES))
        return RESULT_SUCCESS;
    const std::vector<wxString> order = numbered.empty() ? Product::GetProduct()->GetProgramPartitionOrder() : numbered;
    if (order.empty())
        return RESULT_SUCCESS;
    std::optional<std::vector<Tavik::Protocol::FileTransfer::SDepSpec>> listed =
        ListedDependencies(download.GetLocalFile());
    if (!listed)
        return RESULT_SUCCESS;
    std::vector<wxString> names;
    std::vector<bool> playsFrom;
    for (int p = 0; const CPartition* partition = partitions.GetPartition(p); ++p) {
        names.push_back(partition->GetName());
        // Known numbers leave no program to be taken for one written here already.
        playsFrom.push_back(numbered.empty() && Util::ModelPartition(partition).GetFlags().soundPartition);
    }
    int unreachable = -1;
    const ERenumbered renumbered =
        RenumberPartitions(*listed, PartitionRenumbering(order, names), playsFrom, unreachable);
    const wxString name = download.GetLocalFile()->GetShownName();
    if (renumbered == ERenumbered::UNREACHABLE) {
        const wxString partition = static_cast<size_t>(unreachable) < order.size()
                                       ? wxS("the partition \"") + order[static_cast<size_t>(unreachable)] + wxS("\"")
                                       : wxS("a partition");
        text = wxS("\"") + name + wxS("\" plays a sound of ") + partition +
               wxS(", which this instrument does not have: it would play nothing, or another file, here.\n\n"
                   "Nothing was downloaded.");
        return RESULT_NOT_ALLOWED;
    }
    // An instrument that takes entries by name only would lose the places of those by place:
    // the program would play nothing there.
    const bool placesLost =
        !entriesByPlace && std::any_of(listed->begin(), listed->end(), [](const auto& entry) {
            return entry.partition >= 0 && entry.depType == Tavik::Protocol::FileTransfer::SDepSpec::DEP_BY_LOCATION;
        });
    if (renumbered == ERenumbered::CHANGED && placesLost) {
        text = wxS("\"") + name +
               wxS("\" plays sounds by their places, which this instrument cannot be told for a program "
                   "written to it: it would play nothing here.\n\nNothing was downloaded.");
        return RESULT_NOT_ALLOWED;
    }
    if (renumbered == ERenumbered::CHANGED) {
        auto relink = std::make_unique<Queue::CSetDependency>(download.GetLocation(), *listed, true);
        relink->SetSubject(wxS("\"") + name + wxS("\""));
        relinks.PushBack(std::move(relink));
    }
    return RESULT_SUCCESS;
}

double BlocksToMB(uint64_t blocks, uint32_t blockSize)
{
    return static_cast<double>(blocks) * blockSize / 1048576.0;
}

// The places (bank, location) the planned deletes free, and those the planned steps fill.
struct SPlannedPlaces {
    std::set<std::pair<int32_t, int32_t>> freed;
    std::set<std::pair<int32_t, int32_t>> filled;
};

SPlannedPlaces PlannedPlaces(const Queue::CEntryQueue& planned, const Queue::CEntryQueue& plannedDeletes)
{
    SPlannedPlaces places;
    for (size_t i = 0; const Queue::CEntry* entry = plannedDeletes.At(i); ++i)
        if (entry->GetType() == Queue::TYPE_DELETE)
            places.freed.emplace(entry->GetLocation().bank, entry->GetLocation().location);
    for (size_t i = 0; const Queue::CEntry* entry = planned.At(i); ++i) {
        if (const std::optional<SFileLocation> place = entry->GetFilledLocation())
            places.filled.emplace(place->bank, place->location);
    }
    return places;
}

} // namespace

int32_t CDownloadPlanner::FirstLocation(const SPartitionInfo& info)
{
    return info.HasFlag(SPartitionInfo::FLAG_LOCATIONS_FROM_ONE) ? 1 : 0;
}

int32_t CDownloadPlanner::BlocksOf(int64_t size, const SPartitionInfo& info)
{
    return Queue::CBlockBase::CountBlocks(static_cast<uint64_t>(std::max<int64_t>(size, 0)), info);
}

ICommand::EResult CDownloadPlanner::FileExists(const CLocalFilePtr& file, wxString& text)
{
    text = wxS("File \"") + file->GetShownFullName() + wxS("\" does already exist.");
    return RESULT_FILE_EXISTS;
}

void CDownloadPlanner::RebuildReservedLocations()
{
    m_reserved.clear();
    const CPartition* live = m_partitions.GetPartition(m_multiLocationPartition);
    if (!live)
        return;
    for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it) {
        const CFile& file = *it->second;
        if (file.GetLocationCount() != kMultiLocationRun)
            continue;
        for (int32_t k = 1; k < kMultiLocationRun; ++k)
            m_reserved.push_back({m_multiLocationPartition, file.GetBank(), file.GetLocation() + k});
    }
}

bool CDownloadPlanner::IsReserved(int partition, int32_t bank, int32_t location) const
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
bool CDownloadPlanner::FindFreeLocation(int partition, int32_t& bank, int32_t& location, int32_t startBank,
                                        int32_t startLocation, const Queue::CEntryQueue& planned,
                                        const Queue::CEntryQueue& plannedDeletes, bool keepStart) const
{
    const CPartition* live = m_partitions.GetPartition(partition);
    if (!live)
        return false;
    const SPartitionInfo& info = live->GetInfo();
    const int32_t bankCount = static_cast<int32_t>(info.RealBankCount());
    const int32_t first = FirstLocation(info);
    const int32_t fromBank = startBank == -1 ? 0 : startBank;
    const int32_t fromLocation = startLocation == -1 ? first : startLocation;
    const bool specific = fromBank != 0 || fromLocation != first;
    const bool bankBound = live->IsBankBound();

    // What the planned steps free and fill, gathered once: a plan of many files asks for a
    // location per file.
    const SPlannedPlaces places = PlannedPlaces(planned, plannedDeletes);
    const auto isTaken = [&](int32_t b, int32_t l) {
        const SFileLocation here{partition, b, l};
        CFile* file = nullptr;
        if (live->FindFileByLocation(here, file) == CPartition::PARTITION_DONE && !places.freed.count({b, l}))
            return true;
        return places.filled.count({b, l}) != 0 || IsReserved(partition, b, l);
    };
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
    if (!specific)
        return false;
    if (bankBound)
        return walk(fromBank, first);
    for (int32_t b = 0; b < bankCount; ++b)
        if (walk(b, first))
            return true;
    return false;
}

ICommand::EResult CDownloadPlanner::CheckFreeSpace(int partition, uint32_t needed, uint32_t freed,
                                                   uint32_t& eraseBlocks, wxString& text) const
{
    eraseBlocks = 0;
    const CPartition* live = m_partitions.GetPartition(partition);
    if (!live)
        return RESULT_ARGUMENT_ERROR;
    const SPartitionInfo& info = live->GetInfo();
    const bool eraseFirst = info.HasFlag(SPartitionInfo::FLAG_DELETED_AWAITS_CLEAN);
    const uint64_t free = info.usage[SPartitionInfo::USAGE_FREE_BLOCKS];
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
    if (free >= needed)
        return RESULT_SUCCESS;
    if (available >= needed) {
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
ICommand::EResult CDownloadPlanner::LocalFileFailure(const CLocalFilePtr& file, int status, wxString& text)
{
    text = file->GetErrorMessage();
    if (status == FileStream::FS_CHECKSUM_ERROR)
        return RESULT_INVALID_CHECKSUM;
    if (status == FileStream::FS_UNSUPPORTED_VERSION)
        return RESULT_UNSUPPORTED_VERSION;
    return RESULT_LOCAL_FILE_ERROR;
}

CDownloadPlanner::SStart CDownloadPlanner::StartOf(const SDownloadTarget& target, const FileStream::CMetaData& meta)
{
    const SFileLocation start = Util::DownloadStart(target.location, meta);
    return {start.bank, start.location};
}

// Four free locations in a row in one bank, searched from the start and once more from the
// bank's beginning; the three after the first are reserved for the file.
ICommand::EResult CDownloadPlanner::FindMultiLocationRun(int partition, const SStart& start, int32_t& bank,
                                                         int32_t& location, wxString& text,
                                                         const Queue::CEntryQueue& plannedDownloads,
                                                         const Queue::CEntryQueue& plannedDeletes)
{
    const CPartition* live = m_partitions.GetPartition(partition);
    const SPartitionInfo& info = live->GetInfo();
    const wxString full = wxS("Unable to find enough free locations in partition list.\n\nPlease delete some ") +
                          Util::ModelPartition(live).GetItemNoun() + wxS("s, and try again.");
    // With no bank to start from, the run starts in the first bank.
    bank = std::max(start.bank, 0);
    if (static_cast<size_t>(bank) >= info.RealBankCount()) {
        text = full;
        return RESULT_PARTITION_LIST_FULL;
    }
    const int32_t size = info.banks[static_cast<size_t>(bank)].size;
    int32_t run = start.location >= 0 && start.location < size ? start.location : 0;
    bool wrapped = false;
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
        if (foundBank == bank && foundLocation == wanted) {
            ++k;
        } else {
            run = wanted + 1;
            k = 0;
        }
    }
    location = run;
    for (int32_t k = 1; k < kMultiLocationRun; ++k)
        m_reserved.push_back({partition, bank, run + k});
    return RESULT_SUCCESS;
}

// No free location was found from the start: the bank is full where the partition keeps
// files in their bank, else the partition.
ICommand::EResult CDownloadPlanner::NoFreeLocation(const CPartition& live, int32_t startBank, wxString& text)
{
    const wxString noun = Util::ModelPartition(&live).GetItemNoun();
    if (live.IsBankBound() && startBank < 0) {
        text = wxS("The bank is full.\n\nPlease delete some ") + noun + wxS("s, and try again.");
        return RESULT_BANK_TOO_SMALL;
    }
    if (live.IsBankBound()) {
        text = wxString::Format(wxS("The bank \"%s\" is full.\n\nPlease delete some %ss, and try again."),
                                Util::BankLabel(&live, startBank), noun);
        return RESULT_BANK_TOO_SMALL;
    }
    text = wxString::Format(wxS("The %s partition is full.\n\nPlease delete some %ss, and try again."),
                            live.GetName(), noun);
    return RESULT_PARTITION_LIST_FULL;
}

// A target bank the file must go into, unless the target lets it take any bank.
ICommand::EResult CDownloadPlanner::CheckTargetBank(const CPartition& live, const SDownloadTarget& target,
                                                    int32_t bank, wxString& text)
{
    const int32_t targetBank = target.location.bank;
    if (targetBank < 0 || bank == targetBank || target.anyBank != 0)
        return RESULT_SUCCESS;
    text = wxS("The bank \"") + Util::BankLabel(&live, targetBank) + wxS("\" is full.\n\nPlease delete some ") +
           Util::ModelPartition(&live).GetItemNoun() + wxS("s, or choose another bank for download.");
    return RESULT_BANK_TOO_SMALL;
}

ICommand::EResult CDownloadPlanner::PlanOneDownload(const SDownloadTarget& target, const CLocalFilePtr& file,
                                                    std::unique_ptr<Queue::CDownload>& entry, bool replacing,
                                                    wxString& text, const Queue::CEntryQueue& plannedDownloads,
                                                    const Queue::CEntryQueue& plannedDeletes)
{
    const int partition = target.location.partition;
    const CPartition* live = m_partitions.GetPartition(partition);
    if (!live)
        return RESULT_ARGUMENT_ERROR;
    FileStream::EResult status = FileStream::FS_SUCCESS;
    const FileStream::CMetaData* meta = file->GetMetaData(&status);
    if (status != 0)
        return LocalFileFailure(file, status, text);
    const int32_t blocks = BlocksOf(meta->GetSize(), live->GetInfo());
    const SStart start = StartOf(target, *meta);
    int32_t bank = start.bank;
    int32_t location = start.location;
    if (replacing) {
        // The caller deletes the file at the start position; the new one takes its place.
    } else if (partition == m_multiLocationPartition && m_locationCountReader &&
               m_locationCountReader(file) == kMultiLocationRun) {
        if (const EResult result =
                FindMultiLocationRun(partition, start, bank, location, text, plannedDownloads, plannedDeletes))
            return result;
    } else if (!FindFreeLocation(partition, bank, location, start.bank, start.location, plannedDownloads,
                                 plannedDeletes, false)) {
        return NoFreeLocation(*live, start.bank, text);
    }
    if (const EResult result = CheckTargetBank(*live, target, bank, text))
        return result;
    entry = std::make_unique<Queue::CDownload>(SFileLocation{partition, bank, location}, file, blocks);
    return RESULT_SUCCESS;
}

// What a download plans before it is checked for space: the deletes of replaced files, the
// downloads, the blocks they need and free, and the names and places already given.
struct CDownloadPlanner::SDraft {
    Queue::CEntryQueue deletes;
    Queue::CEntryQueue downloads;
    uint64_t needed = 0;
    uint64_t freed = 0;
    // Where names are unique, a name an earlier file of this download takes is taken: the
    // instrument would refuse the second file.
    std::set<wxString> names;
    // An instrument file is replaced once, however many files of the download find it.
    std::set<SFileLocation> replacedPlaces;
    // The programs' lists written once the downloads have written the programs.
    Queue::CEntryQueue relinks;
};

namespace {

// The instrument file a file of the download replaces: where names are unique, the file of
// its name; where they repeat, the file at the location the target names, or, when
// same-named files are replaced, a file of its name, kind and size that the partition cannot
// tell from it where the search for its place meets one before a free place: a run that
// stopped after writing the file whole left it there. A namesake elsewhere stays, and the
// file goes beside it.
ICommand::EResult ReplacedByDownload(const CPartition& live, const SDownloadTarget& target, const CLocalFilePtr& file,
                                     const wxString& name, ICommand::EReplace replace,
                                     const std::set<SFileLocation>& replacedPlaces, CFile*& replaced, wxString& text)
{
    replaced = nullptr;
    if (!live.GetSync().IsValid())
        return RESULT_SUCCESS;
    if (live.HasUniqueNames()) {
        live.FindFileByName(name, replaced, false);
        return RESULT_SUCCESS;
    }
    if (live.FindFileByLocation(target.location, replaced) == CPartition::PARTITION_DONE ||
        replace != REPLACE_SAME_NAME)
        return RESULT_SUCCESS;
    FileStream::EResult status = FileStream::FS_SUCCESS;
    const FileStream::CMetaData* meta = file->GetMetaData(&status);
    if (status != 0)
        return CDownloadPlanner::LocalFileFailure(file, status, text);
    Util::SCmpFileRes found;
    if (!Util::FindUnverifiedRepeatInPlace(live, file, Util::DownloadStart(target.location, *meta), replacedPlaces,
                                           &found)) {
        text = found.error;
        return RESULT_LOCAL_FILE_ERROR;
    }
    if (found.flags & Util::SCmpFileRes::ON_INSTRUMENT)
        live.FindFileByLocation(found.location, replaced);
    return RESULT_SUCCESS;
}

} // namespace

// Files that know their place go first, so that they get it before others fill it.
ICommand::EResult CDownloadPlanner::OrderByKnownPlace(const CLocalFileCollection& files,
                                                      std::vector<CLocalFilePtr> (&ordered)[3], wxString& text)
{
    for (const CLocalFilePtr& file : files) {
        FileStream::EResult status = FileStream::FS_SUCCESS;
        const FileStream::CMetaData* meta = file->GetMetaData(&status);
        if (status != 0)
            return LocalFileFailure(file, status, text);
        const int known = (meta->GetBank() >= 0 ? 1 : 0) + (meta->GetLocation() >= 0 ? 1 : 0);
        ordered[2 - known].push_back(file);
    }
    return RESULT_SUCCESS;
}

// One file of a download: the instrument file it replaces (by name, or by place where names
// repeat), then its own place.
ICommand::EResult CDownloadPlanner::PlanFile(const SDownloadTarget& target, const CLocalFilePtr& file,
                                             EReplace replace, SDraft& draft, wxString& text)
{
    const int partition = target.location.partition;
    const CPartition* live = m_partitions.GetPartition(partition);
    const wxString name = Util::DownloadName(file->GetName(), !live->HasUniqueNames());
    if (live->HasUniqueNames() && !draft.names.insert(name).second)
        return FileExists(file, text);
    CFile* replaced = nullptr;
    if (const EResult result =
            ReplacedByDownload(*live, target, file, name, replace, draft.replacedPlaces, replaced, text))
        return result;
    if (replaced && draft.replacedPlaces.count(replaced->GetFileLocation()))
        replaced = nullptr;
    SDownloadTarget place = target;
    bool replacing = false;
    if (replaced && replace == REPLACE_SAME_NAME) {
        const int32_t blocks = BlocksOf(replaced->GetSize(), live->GetInfo());
        draft.replacedPlaces.insert(replaced->GetFileLocation());
        draft.deletes.PushBack(std::make_unique<Queue::CDelete>(replaced->GetFileLocation(), blocks));
        draft.freed += static_cast<uint32_t>(blocks);
        place.location = replaced->GetFileLocation();
        place.location.partition = partition;
        replacing = true;
    } else if (replaced && live->HasUniqueNames()) {
        return FileExists(file, text);
    }
    std::unique_ptr<Queue::CDownload> entry;
    const EResult result = PlanOneDownload(place, file, entry, replacing, text, draft.downloads, draft.deletes);
    if (result != RESULT_SUCCESS)
        return result;
    if (const EResult renumbered = RenumberProgram(m_partitions, *live, m_entriesByPlace, target.numberedPartitions, *entry,
                                                   draft.relinks, text))
        return renumbered;
    draft.needed += static_cast<uint32_t>(entry->GetBlocks());
    draft.downloads.PushBack(std::move(entry));
    return RESULT_SUCCESS;
}

ICommand::EResult CDownloadPlanner::PlanDownload(const SDownloadTarget& target, const CLocalFileCollection& files,
                                                 EReplace replace, Queue::CEntryQueue& plan, wxString& text)
{
    const int partition = target.location.partition;
    if (!m_partitions.GetPartition(partition))
        return RESULT_ARGUMENT_ERROR;
    std::vector<CLocalFilePtr> ordered[3];
    if (const EResult result = OrderByKnownPlace(files, ordered, text))
        return result;
    SDraft draft;
    for (const auto& group : ordered)
        for (const CLocalFilePtr& file : group)
            if (const EResult result = PlanFile(target, file, replace, draft, text))
                return result;

    uint32_t eraseBlocks = 0;
    const EResult space =
        CheckFreeSpace(partition, static_cast<uint32_t>(std::min<uint64_t>(draft.needed, UINT32_MAX)),
                       static_cast<uint32_t>(std::min<uint64_t>(draft.freed, UINT32_MAX)), eraseBlocks, text);
    if (space != RESULT_SUCCESS)
        return space;
    while (!draft.deletes.IsEmpty())
        plan.PushBack(draft.deletes.TakeFront());
    if (eraseBlocks > 0)
        plan.PushBack(std::make_unique<Queue::CErase>(target.location, static_cast<int32_t>(eraseBlocks)));
    while (!draft.downloads.IsEmpty())
        plan.PushBack(draft.downloads.TakeFront());
    while (!draft.relinks.IsEmpty())
        plan.PushBack(draft.relinks.TakeFront());
    return RESULT_SUCCESS;
}

} // namespace Orsk::FileManager
