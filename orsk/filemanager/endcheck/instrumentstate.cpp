/*
 * Turns the manager's partitions into its own records and answers what a program's entry finds
 * among them. Read hands each partition with a listener to AddPartition, which stores its labels
 * and words and then passes its files one by one to AddFile. AddFile keeps two maps in step, the
 * files by place and the first place of each name, and Find looks in one or the other by the
 * entry's type. Plays puts the instrument's own report of a missing entry before that lookup.
 */
#include "orsk/filemanager/endcheck/instrumentstate.h"

#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/partition.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/protocol/filetransfer/file.h"

namespace Orsk::FileManager::EndCheck {

using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::SPartitionInfo;

CInstrumentState CInstrumentState::Read(ICommandEx& manager)
{
    CInstrumentState state;
    for (int index = 0; index < manager.GetPartitionCount(); ++index)
        if (const CPartition* live = std::as_const(manager).GetPartition(index); live && live->HasListener())
            state.AddPartition(index, *live);
    return state;
}

void CInstrumentState::AddPartition(int32_t index, const CPartition& partition)
{
    SListedPartition listed;
    listed.name = partition.GetName();
    const SPartitionInfo& info = partition.GetInfo();
    for (size_t bank = 0; bank < info.RealBankCount(); ++bank)
        listed.bankLabels.push_back(info.banks[bank].GetLabel());
    // The model is a borrowed pointer into the current product, not a copy. Without a product it
    // stays null and the noun falls back to the partition's name.
    if (const Product::CProductBase* product = Product::GetProduct()) {
        listed.model = &product->GetPartition(listed.name);
        listed.noun = listed.model->GetItemNoun();
    }
    if (listed.noun.empty())
        listed.noun = listed.name;
    AddPartition(index, listed);
    const bool entries = info.HasFlag(SPartitionInfo::FLAG_DEPENDENCIES);
    for (const auto& [place, record] : partition.GetFiles()) {
        SListedFile file;
        file.place = place;
        file.name = record->GetName();
        file.kind = record->GetType();
        file.version = record->GetVersion();
        file.crc = info.HasFlag(SPartitionInfo::FLAG_CRC_VALID) ? record->GetCRC() : -1;
        file.size = record->GetSize();
        file.whole = record->IsDescribed() && record->GetFileStatus() == CFile::FILE_OK;
        // Both the partition's flag and the file's own status must vouch for the entries.
        // Otherwise the list stays empty with entriesReported false, which is not the same as a
        // program reported to have no entries.
        file.entriesReported = entries && record->GetDependencyStatus() == CFile::DEPENDENCIES_VALID;
        if (file.entriesReported)
            file.entries = record->GetDependencies();
        AddFile(file);
    }
}

void CInstrumentState::AddPartition(int32_t index, const SListedPartition& partition)
{
    m_partitions[index] = partition;
}

void CInstrumentState::AddFile(const SListedFile& file)
{
    // The old file's name leaves the index first, since the new file may carry another. Only a
    // file that was the first of its name needs this: a later one was never in the index.
    if (const auto old = m_files.find(file.place); old != m_files.end()) {
        const wxString oldName = old->second.name;
        m_files.erase(old);
        const auto first = m_firstOfName.find({file.place.partition, oldName});
        if (first != m_firstOfName.end() && first->second == file.place) {
            // The next file of that name, if any, is the one found by name now; the map
            // runs in place order, so the first one placed stays.
            m_firstOfName.erase(first);
            for (const auto& [place, other] : m_files)
                if (place.partition == file.place.partition && other.name == oldName)
                    m_firstOfName.emplace(std::pair(place.partition, oldName), place);
        }
    }
    m_files[file.place] = file;
    const auto [first, added] = m_firstOfName.emplace(std::pair(file.place.partition, file.name), file.place);
    // emplace leaves an existing place alone, so an earlier newcomer has to take over here. With a
    // name first at bank 0 location 5, adding it at location 2 makes 2 the place found, while
    // adding it at location 9 changes nothing. The order in which files are added therefore does
    // not matter.
    if (!added && file.place < first->second)
        first->second = file.place;
}

const SListedPartition* CInstrumentState::Partition(int32_t index) const
{
    const auto found = m_partitions.find(index);
    return found == m_partitions.end() ? nullptr : &found->second;
}

const SListedFile* CInstrumentState::At(const SFileLocation& place) const
{
    const auto found = m_files.find(place);
    return found == m_files.end() ? nullptr : &found->second;
}

std::optional<CInstrumentState::SFileLocation> CInstrumentState::Find(const SDepSpec& entry) const
{
    if (!IsDependency(entry))
        return std::nullopt;
    if (entry.depType == SDepSpec::DEP_BY_LOCATION) {
        const SFileLocation place{entry.partition, entry.bank, entry.location};
        return At(place) ? std::optional(place) : std::nullopt;
    }
    const auto found = m_firstOfName.find({entry.partition, EntryName(entry)});
    return found == m_firstOfName.end() ? std::nullopt : std::optional(found->second);
}

std::optional<CInstrumentState::SFileLocation> CInstrumentState::Plays(const SDepSpec& entry) const
{
    return entry.status == SDepSpec::STATUS_MISSING ? std::nullopt : Find(entry);
}

bool CInstrumentState::IsDependency(const SDepSpec& entry)
{
    return (entry.status == SDepSpec::STATUS_PRESENT || entry.status == SDepSpec::STATUS_MISSING) &&
           (entry.depType == SDepSpec::DEP_BY_NAME || entry.depType == SDepSpec::DEP_BY_LOCATION);
}

bool CInstrumentState::IsUntold(const SDepSpec& entry)
{
    return IsDependency(entry) && entry.depType == SDepSpec::DEP_BY_NAME && entry.GetName()[0] == '\0' &&
           entry.nameHash == 0;
}

// Latin-1 gives every byte one character, so bytes above 127 convert too, where UTF-8 could reject
// them.
wxString CInstrumentState::EntryName(const SDepSpec& entry) { return wxString(entry.GetName(), wxConvISO8859_1); }

} // namespace Orsk::FileManager::EndCheck
