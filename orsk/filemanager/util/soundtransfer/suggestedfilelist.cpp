/*
 * Chooses files of a partition to propose for removal, so that a requested number of bytes, or of
 * places in its banks, comes free. Prepare must run first, since it makes the candidates from
 * which SuggestRemovals and SuggestPlaces pick. Both take back the partition's earlier picks and
 * then rank the candidates by a key, lowest first to go. The working state is held by partition
 * index, while m_suggested mixes the picks of all partitions. Nothing is deleted here.
 */
#include "orsk/filemanager/util/soundtransfer/suggestedfilelist.h"

#include <algorithm>
#include <bit>

#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/depinfo/depinfo.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/soundlibrary/soundlibrary.h"

namespace Orsk::FileManager::Util {

namespace {

using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::SFileLocation;
using Protocol::FileTransfer::SPartitionInfo;

// Above this need the candidates are taken in batches, so that a large partition is not
// ranked again after every file.
constexpr std::int64_t kBatchNeed = 0xA00000;
// How many keys in a row may be taken before the ranking gives up and keeps the order.
constexpr int kMaxKeyProbes = 999;

int PartitionIndex(const CPartition& partition) { return partition.GetProperties().index; }

// 31 - floor(log2(size)), 31 for 0 and 1 byte, 0 for sizes of 2^31 bytes and more.
int SizeClass(std::uint64_t size)
{
    // The class becomes part of the key, where lower goes first, so otherwise equal files go
    // biggest first. 65536 bytes have bit width 17, log2 16 and class 15.
    if (size <= 1)
        return 31;
    const int log2 = int(std::bit_width(size)) - 1;
    return std::max(0, 31 - log2);
}

} // namespace

CSuggestedFileList::CSuggestedFileList(SoundLibrary::CSoundLibrary* library) : m_library(library) {}

std::uint64_t CSuggestedFileList::BlockAlignedSize(const CPartition& partition, std::uint64_t size)
{
    const SPartitionInfo& info = partition.GetProperties();
    // secondProperty is added before rounding and can cost a whole block: with 24 and blocks of
    // 1024, a size of 1000 occupies 1024 bytes, but 1001 occupies 2048.
    const std::uint64_t withOverhead = size + info.secondProperty;
    const std::uint64_t block = info.eraseBlockSize;
    if (block == 0)
        return withOverhead;
    return (withOverhead + block - 1) / block * block;
}

std::int64_t CSuggestedFileList::FreeBytes(const CPartition& partition)
{
    const SPartitionInfo& info = partition.GetProperties();
    // Deleted blocks count as free too: 3 free and 2 deleted blocks of 65536 bytes give 327680.
    const std::int64_t blocks = std::int64_t(info.usage[SPartitionInfo::USAGE_FREE_BLOCKS]) +
                                std::int64_t(info.usage[SPartitionInfo::USAGE_DELETED_BLOCKS]);
    return blocks * std::int64_t(info.eraseBlockSize);
}

void CSuggestedFileList::InitPartition(int partition)
{
    m_candidates[partition].clear();
    m_taken[partition].clear();
    m_references[partition].clear();
    m_bankCounts[partition].clear();
    m_freeable[partition] = 0;
    m_need[partition] = 0;
    m_placesNeed.erase(partition);
}

void CSuggestedFileList::Prepare(ICommandEx& command, const CPartition& partition, const std::set<wxString>& keep)
{
    const int index = PartitionIndex(partition);
    InitPartition(index);
    SoundLibrary::CSoundLibrary* library = m_library != nullptr ? m_library : SoundLibrary::CSoundLibrary::GetInstance();
    for (auto it = partition.FilesBegin(); it != partition.FilesEnd(); ++it) {
        const CFile& file = *it->second;
        if (keep.count(file.GetName()) != 0)
            continue;
        auto candidate = std::make_shared<SCandidate>();
        candidate->file.location = file.GetFileLocation();
        candidate->file.name = file.GetName();
        candidate->file.crc = file.GetCRC();
        candidate->file.fileSize = file.GetSize();
        // Kept files were skipped above, so this counts only the removable files of each bank;
        // ComputeKey uses it to spare the last one.
        ++m_bankCounts[index][file.GetBank()];

        std::vector<SFileLocation> users;
        FindReferencingFiles(command, candidate->file.location, users);
        for (const SFileLocation& where : users) {
            const CPartition* home = command.GetPartition(where.partition);
            CFile* user = nullptr;
            if (home == nullptr || home->FindFileByLocation(where, user) != CPartition::PARTITION_DONE || user == nullptr)
                continue;
            candidate->file.users.push_back({user->GetName(), where});
            // One SReference per user is shared by the partition's candidates which that user
            // needs. Marking it gone or affected through one candidate therefore changes the keys
            // of the others at the next ranking.
            auto& references = m_references[index];
            auto found = std::find_if(references.begin(), references.end(), [&](const auto& reference) {
                return reference->name == user->GetName() && reference->location == where;
            });
            if (found == references.end()) {
                references.push_back(std::make_shared<SReference>(SReference{user->GetName(), where}));
                found = references.end() - 1;
            }
            candidate->userRefs.push_back(*found);
        }
        // A negative listed size would become a huge unsigned number, so it counts as 0.
        const std::int64_t listed = std::max<std::int64_t>(0, file.GetSize());
        candidate->file.size = BlockAlignedSize(partition, std::uint64_t(listed));
        candidate->sizeClass = SizeClass(candidate->file.size);
        candidate->notInLibrary = library == nullptr || library->GetCatalogue().FindItemUrl(file.GetName()).empty();
        m_candidates[index].push_back(std::move(candidate));
    }
}

// Packs the ranking into one number, the weightiest reason highest: bit 62 for users still
// unaffected, 50 for the last of a bank, 49 for not in the library, 33 to 48 the balance of users,
// 32 for exceeding the remaining need, 24 to 31 the size class, 0 to 23 the users' lowest address.
std::uint64_t CSuggestedFileList::ComputeKey(const SCandidate& candidate, int partition, std::int64_t remaining) const
{
    std::int64_t unaffected = 0;
    std::int64_t affected = 0;
    std::uint32_t lowestCode = 0xFFFFFF;
    bool anyUnaffected = false;
    for (const auto& reference : candidate.userRefs) {
        if (reference->gone)
            continue;
        if (reference->affected) {
            ++affected;
            continue;
        }
        ++unaffected;
        anyUnaffected = true;
        // Bank 1, location 2, partition 0 give 66048. The cap keeps the code below the size class
        // bits. It is subtracted at the end, so a file whose first user has a low address gets a
        // higher key and stays longer.
        const std::uint32_t code = std::uint32_t(reference->location.bank) * 65536u +
                                   std::uint32_t(reference->location.location) * 256u +
                                   std::uint32_t(reference->location.partition);
        lowestCode = std::min(lowestCode, std::min<std::uint32_t>(code, 0xFFFFFF));
    }
    const auto counts = m_bankCounts.find(partition);
    std::int64_t inBank = 0;
    if (counts != m_bankCounts.end()) {
        const auto bank = counts->second.find(candidate.file.location.bank);
        if (bank != counts->second.end())
            inBank = bank->second;
    }
    std::uint64_t key = 0;
    // A sound a kept program still plays goes only when nothing unused is left: before the
    // last of a bank, before one the library cannot give back.
    if (anyUnaffected)
        key |= std::uint64_t(1) << 62;
    if (inBank == 1)
        key |= std::uint64_t(1) << 50;
    if (candidate.notInLibrary)
        key |= std::uint64_t(1) << 49;
    // Users that already lose another file offset the unaffected ones: 5 unaffected and 2 affected
    // give 3. The clamp turns a negative balance into 0 and keeps the rest within 16 bits.
    key |= std::uint64_t(std::clamp<std::int64_t>(unaffected - affected, 0, 65535)) << 33;
    // A file bigger than what is still needed ranks behind an otherwise equal one that is not. The
    // sign is tested first, because a negative remaining would be huge once cast.
    if (remaining < 0 || std::uint64_t(remaining) < candidate.file.size)
        key |= std::uint64_t(1) << 32;
    key |= std::uint64_t(candidate.sizeClass & 0xFF) << 24;
    if (anyUnaffected)
        key |= 0xFFFFFFu - lowestCode;
    return key;
}

// Orders the candidates by falling key, so the next one to remove is last and can be popped
// without moving the others.
void CSuggestedFileList::SortCandidates(int partition, std::int64_t remaining)
{
    Candidates& candidates = m_candidates[partition];
    std::map<std::uint64_t, std::shared_ptr<SCandidate>> ranked;
    for (const auto& candidate : candidates) {
        candidate->key = ComputeKey(*candidate, partition, remaining);
        std::uint64_t key = candidate->key;
        int probes = 0;
        // A key in use makes emplace fail and the next number is tried, so two candidates with key
        // 100 land on 100 and 101. Giving up returns before candidates is cleared, so none is
        // lost.
        while (!ranked.emplace(key, candidate).second) {
            if (++probes > kMaxKeyProbes)
                return;
            ++key;
        }
    }
    candidates.clear();
    for (auto it = ranked.rbegin(); it != ranked.rend(); ++it)
        candidates.push_back(it->second);
}

// Returns 0 when the picks cover the need and 1 when all candidates together fall short; in that
// case the picks stay in the list.
int CSuggestedFileList::SuggestRemovals(const CPartition& partition, const GoneFiles& gone, std::uint64_t requested)
{
    const int index = PartitionIndex(partition);
    ReturnTaken(index);
    m_requested[index] = requested;
    m_placesNeed.erase(index);
    std::int64_t& need = m_need[index];
    need = std::int64_t(requested) - FreeBytes(partition);
    for (const auto& reference : m_references[index])
        reference->gone = gone.count(reference->location) != 0;
    std::int64_t& freeable = m_freeable[index];
    freeable = 0;

    Candidates& candidates = m_candidates[index];
    bool enough = false;
    while (!candidates.empty() && !enough) {
        SortCandidates(index, need - freeable);
        std::size_t batch = 1;
        // The bit width less 1 is log2 rounded down, so 1000 candidates give batches of 9. The max
        // matters for a single candidate: a batch of 0 would never end the outer loop.
        if (need - freeable > kBatchNeed)
            batch = std::max<std::size_t>(1, std::size_t(std::bit_width(candidates.size())) - 1);
        for (std::size_t n = 0; n < batch && !candidates.empty() && !enough; ++n) {
            std::shared_ptr<SCandidate> taken = candidates.back();
            candidates.pop_back();
            // The users of a removed file are affected from now on, so the next ranking leans
            // towards their other files before it touches further users.
            for (const auto& reference : taken->userRefs)
                reference->affected = true;
            std::int64_t& inBank = m_bankCounts[index][taken->file.location.bank];
            if (inBank != 0)
                --inBank;
            m_suggested.push_back(taken->file);
            m_taken[index].push_back(taken);
            freeable += std::int64_t(taken->file.size);
            enough = freeable >= need;
        }
    }
    Trim(index);
    return freeable < need ? 1 : 0;
}

// Works by number of files, not bytes. A candidate with any recorded user is passed over, and Trim
// is not run because each pick fills a lacking place.
int CSuggestedFileList::SuggestPlaces(const CPartition& partition, const BankPlaces& places)
{
    const int index = PartitionIndex(partition);
    ReturnTaken(index);
    std::int64_t& need = m_need[index];
    std::int64_t& freeable = m_freeable[index];
    need = 0;
    freeable = 0;
    std::int64_t& lackingPlaces = m_placesNeed[index];
    lackingPlaces = 0;
    for (const auto& [bank, lacking] : places)
        lackingPlaces += lacking;
    SortCandidates(index, 0);
    Candidates& candidates = m_candidates[index];
    bool enough = true;
    for (const auto& [bank, lacking] : places) {
        std::int64_t found = 0;
        // The best ranked candidates are last.
        for (std::size_t i = candidates.size(); i-- > 0 && found < lacking;) {
            // Copied, because the erase below destroys the slot. Since i runs downwards, the erase
            // shifts only entries already looked at.
            const std::shared_ptr<SCandidate> candidate = candidates[i];
            if (candidate->file.location.bank != bank || !candidate->userRefs.empty())
                continue;
            candidates.erase(candidates.begin() + std::ptrdiff_t(i));
            --m_bankCounts[index][bank];
            m_suggested.push_back(candidate->file);
            m_taken[index].push_back(candidate);
            freeable += std::int64_t(candidate->file.size);
            ++found;
        }
        enough = enough && found >= lacking;
    }
    // A bank left short needs more than its removals free.
    need = freeable + (enough ? 0 : 1);
    return enough ? 0 : 1;
}

// Drops picks the partition can do without, walking from the end. With a need of 100 and picks of
// 30, 40 and 90, the 90 stays because 70 would be left, the 40 goes because 120 are left, and the
// 30 stays because 90 would be left.
void CSuggestedFileList::Trim(int partition)
{
    std::int64_t& freeable = m_freeable[partition];
    const std::int64_t need = m_need[partition];
    if (freeable < need || m_suggested.empty())
        return;
    for (std::size_t i = m_suggested.size(); i-- > 0;) {
        if (m_suggested[i].GetPartition() != partition)
            continue;
        const std::int64_t without = freeable - std::int64_t(m_suggested[i].size);
        if (without > need) {
            freeable = without;
            // The last entry fills the gap. It was judged earlier in this walk, so it needs no
            // second look, but the order of m_suggested is not kept.
            m_suggested[i] = std::move(m_suggested.back());
            m_suggested.pop_back();
        }
    }
}

// Makes the partition's picks candidates again. m_taken still holds those that Trim dropped from
// m_suggested, so they come back too, and the bank counts rise with them.
void CSuggestedFileList::ReturnTaken(int partition)
{
    Candidates& taken = m_taken[partition];
    for (const auto& candidate : taken) {
        m_candidates[partition].push_back(candidate);
        ++m_bankCounts[partition][candidate->file.location.bank];
    }
    taken.clear();
    std::erase_if(m_suggested, [&](const SSuggestedFile& file) { return file.GetPartition() == partition; });
}

// The candidates go as well, so Prepare has to run again before the next suggestion. InitPartition
// puts zeros back into m_need and m_freeable for each partition known here.
void CSuggestedFileList::Clear()
{
    m_suggested.clear();
    m_need.clear();
    m_placesNeed.clear();
    m_freeable.clear();
    m_requested.clear();
    std::vector<int> known;
    for (const auto& [partition, candidates] : m_candidates)
        known.push_back(partition);
    for (const int partition : known)
        InitPartition(partition);
}

std::set<int> CSuggestedFileList::GetPartitionsInNeed() const
{
    std::set<int> partitions;
    for (const auto& [partition, need] : m_need)
        if (need != 0)
            partitions.insert(partition);
    return partitions;
}

bool CSuggestedFileList::CannotFreeEnough() const
{
    // A need at or below zero is covered by the free space already.
    for (const auto& [partition, freeable] : m_freeable) {
        const auto need = m_need.find(partition);
        if (need != m_need.end() && need->second > freeable)
            return true;
    }
    return false;
}

std::vector<SFileLocation> CSuggestedFileList::LocationsStillUnchanged(ICommandEx& command, std::size_t* changed) const
{
    std::vector<SFileLocation> locations;
    std::size_t left = 0;
    for (const SSuggestedFile& file : m_suggested) {
        // An index out of range is not looked up; the file then counts as changed.
        const CPartition* live = file.GetPartition() >= 0 && file.GetPartition() < command.GetPartitionCount()
                                     ? command.GetPartition(file.GetPartition())
                                     : nullptr;
        CFile* now = nullptr;
        // Name and CRC must both match, because another file may have taken the same location
        // since the suggestion was made.
        if (live != nullptr && live->FindFileByLocation(file.location, now) == CPartition::PARTITION_DONE &&
            now != nullptr && now->GetName() == file.name && now->GetCRC() == file.crc)
            locations.push_back(file.location);
        else
            ++left;
    }
    if (changed != nullptr)
        *changed = left;
    return locations;
}

} // namespace Orsk::FileManager::Util
