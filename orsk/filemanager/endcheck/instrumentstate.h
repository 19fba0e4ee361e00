#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include <wx/string.h>

#include "orsk/filemanager/endcheck/listedfile.h"
#include "orsk/filemanager/endcheck/listedpartition.h"
#include "orsk/protocol/filetransfer/filelocation.h"
#include "tavik/protocol/filetransfer/depspec.h"

namespace Orsk::FileManager {
class CPartition;
class ICommandEx;
}

namespace Orsk::FileManager::EndCheck {

// The instrument as one listing shows it: the partitions listed, every file by its place,
// and for each program's entry the file it finds now. An entry by place finds the file at
// that place; an entry by name finds the first file of that name in its partition, in
// bank and location order, as the instrument resolves it.
class CInstrumentState {
public:
    using SFileLocation = Protocol::FileTransfer::SFileLocation;
    using SDepSpec = Tavik::Protocol::FileTransfer::SDepSpec;
    using Files = std::map<SFileLocation, SListedFile>;

    // The manager's partitions as they are now: read right after a listing of every
    // partition, they are the instrument's. Partitions without a listener were not listed
    // and are left out.
    static CInstrumentState Read(ICommandEx& manager);

    // Adds the partition at the index with its files.
    void AddPartition(int32_t index, const CPartition& partition);
    void AddPartition(int32_t index, const SListedPartition& partition);
    // A file of a partition added before; it replaces what was at its place.
    void AddFile(const SListedFile& file);

    bool IsListed(int32_t partition) const { return m_partitions.count(partition) != 0; }
    // Null for a partition not listed.
    const SListedPartition* Partition(int32_t index) const;
    const std::map<int32_t, SListedPartition>& Partitions() const { return m_partitions; }
    const Files& GetFiles() const { return m_files; }
    // Null where no file is.
    const SListedFile* At(const SFileLocation& place) const;
    // The place of the file the entry finds; none where it finds none.
    std::optional<SFileLocation> Find(const SDepSpec& entry) const;
    // The place of the file the program plays for the entry as the instrument lists it: none
    // where the instrument reports the entry missing, whatever the listing holds under its
    // name or at its place (the instrument did not take that file for it).
    std::optional<SFileLocation> Plays(const SDepSpec& entry) const;

    // Whether an entry names a dependency at all (present or missing), by place or by name.
    static bool IsDependency(const SDepSpec& entry);
    // Whether the instrument names the entry's sound neither by place nor by name nor by the
    // name's hash, as one of an older protocol lists an entry by place: nothing can tell
    // what it finds.
    static bool IsUntold(const SDepSpec& entry);
    // An entry's name as the instrument stores it (8-bit text).
    static wxString EntryName(const SDepSpec& entry);

private:
    std::map<int32_t, SListedPartition> m_partitions;
    Files m_files;
    // The first place of each name in each partition, which an entry by name finds.
    std::map<std::pair<int32_t, wxString>, SFileLocation> m_firstOfName;
};

} // namespace Orsk::FileManager::EndCheck
