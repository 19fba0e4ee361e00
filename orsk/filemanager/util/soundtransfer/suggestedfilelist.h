#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/util/soundtransfer/suggestedfile.h"

namespace Orsk::FileManager {
class CPartition;
class ICommandEx;
} // namespace Orsk::FileManager

namespace Orsk::SoundLibrary {
class CSoundLibrary;
}

namespace Orsk::FileManager::Util {

// Proposes sounds of a partition to remove when what must go into it does not fit, ranked
// so that what the user least needs goes first: files that are not the last of their bank,
// then files the sound library can give back, then files fewer programs use, then files
// no larger than what is still needed. Partitions are named by their index. Sizes are
// 64-bit; a partition without a block size counts every file's bytes as they are. GUI
// thread only; copyable (a dialog keeps its own copy).
class CSuggestedFileList {
public:
    // Files the planned operation removes anyway, by their places: where a partition lets
    // files share a name, a file of a gone file's name in another bank stays.
    using GoneFiles = std::set<Protocol::FileTransfer::SFileLocation>;
    // By bank: how many places it lacks.
    using BankPlaces = std::map<int, std::int64_t>;

    // library: the sound library asked which files it can give back; null for the
    // process-wide one.
    explicit CSuggestedFileList(SoundLibrary::CSoundLibrary* library = nullptr);

    // Makes every file of the partition a candidate, except those whose names the planned
    // operation brings (keep), and records which instrument files use each candidate.
    void Prepare(ICommandEx& command, const CPartition& partition, const std::set<wxString>& keep);
    // Proposes candidates of the partition until they free what requested needs beyond
    // the free space, then drops proposals that are not needed after all. Suggestions made
    // earlier for the partition are withdrawn first. 1 when the candidates cannot free
    // enough, else 0.
    int SuggestRemovals(const CPartition& partition, const GoneFiles& gone, std::uint64_t requested);
    // For a partition counted in places: proposes the unused candidates of each bank that
    // lacks places (none whose removal would leave a program without its sound), as many
    // as the bank lacks, those the library can give back first. Suggestions made earlier
    // for the partition are withdrawn first; its need is the bytes they take. 1 when a bank
    // has too few unused files, else 0.
    int SuggestPlaces(const CPartition& partition, const BankPlaces& places);
    // Forgets every suggestion and every partition's candidates.
    void Clear();

    std::size_t GetCount() const { return m_suggested.size(); }
    const std::vector<SSuggestedFile>& GetSuggested() const { return m_suggested; }
    // The bytes each partition still needs beyond its free space (negative: to spare).
    const std::map<int, std::int64_t>& GetNeed() const { return m_need; }
    // The places a partition counted in places lacks in all its banks; absent for a
    // partition whose need is in bytes.
    const std::map<int, std::int64_t>& GetPlacesNeed() const { return m_placesNeed; }
    std::set<int> GetPartitionsInNeed() const;
    std::size_t CountPartitionsInNeed() const { return GetPartitionsInNeed().size(); }
    // Whether some partition needs more than its suggestions free.
    bool CannotFreeEnough() const;
    // The locations of the suggested files that the live partitions still hold unchanged
    // (same name and CRC at the same place), in list order; changed is told how many are
    // left out because they changed or went.
    std::vector<Protocol::FileTransfer::SFileLocation> LocationsStillUnchanged(ICommandEx& command,
                                                                              std::size_t* changed = nullptr) const;

    // What a file of that size occupies in the partition: rounded up to whole blocks after
    // the per-file overhead.
    static std::uint64_t BlockAlignedSize(const CPartition& partition, std::uint64_t size);
    // The free bytes of the partition: its free blocks and those of deleted files.
    static std::int64_t FreeBytes(const CPartition& partition);

private:
    struct SReference {
        wxString name;
        Protocol::FileTransfer::SFileLocation location;
        bool affected = false;
        bool gone = false;
    };
    struct SCandidate {
        SSuggestedFile file;
        bool notInLibrary = false;
        int sizeClass = 31;
        std::uint64_t key = 0;
        std::vector<std::shared_ptr<SReference>> userRefs;
    };
    using Candidates = std::vector<std::shared_ptr<SCandidate>>;

    void InitPartition(int partition);
    void ReturnTaken(int partition);
    void SortCandidates(int partition, std::int64_t remaining);
    std::uint64_t ComputeKey(const SCandidate& candidate, int partition, std::int64_t remaining) const;
    void Trim(int partition);

    SoundLibrary::CSoundLibrary* m_library;
    std::vector<SSuggestedFile> m_suggested;
    std::map<int, std::int64_t> m_need;
    std::map<int, std::int64_t> m_placesNeed;
    std::map<int, std::int64_t> m_freeable;
    std::map<int, std::uint64_t> m_requested;
    std::map<int, Candidates> m_candidates;
    std::map<int, Candidates> m_taken;
    std::map<int, std::vector<std::shared_ptr<SReference>>> m_references;
    std::map<int, std::map<int, std::int64_t>> m_bankCounts;
};

} // namespace Orsk::FileManager::Util
