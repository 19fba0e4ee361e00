/*
 * Turns one dependency entry into display text and into yes-or-no answers about the file it names.
 * GetLive picks the partition, Resolve searches it, and GetText and IsResolvedDeep build on
 * Resolve. No lookup result is cached, so the answers follow the partitions as they change.
 */
#include "orsk/filemanager/util/depinfo.h"

#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/partition.h"

namespace Orsk::FileManager::Util {

using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::SDepSpec;
using Protocol::FileTransfer::SFileLocation;

CDepInfo::CDepInfo(ICommandEx& source, const SDepSpec& entry, const wxString& partitionName, const wxString& itemNoun)
    : m_source(source), m_entry(entry), m_partitionName(partitionName), m_itemNoun(itemNoun)
{
}

const CPartition* CDepInfo::GetLive() const
{
    // An entry may carry a partition number outside the live range; it yields null here, which the
    // callers test for.
    if (m_entry.partition < 0 || m_entry.partition >= m_source.GetPartitionCount())
        return nullptr;
    return std::as_const(m_source).GetPartition(m_entry.partition);
}

bool CDepInfo::IsPresent() const { return m_entry.status != SDepSpec::STATUS_NONE; }

bool CDepInfo::Resolve(CFile*& file) const
{
    const CPartition* live = GetLive();
    // Entries reported missing are searched for too, so a file that has turned up since resolves
    // in spite of its stored status.
    if (!live || (m_entry.status != SDepSpec::STATUS_PRESENT && m_entry.status != SDepSpec::STATUS_MISSING))
        return false;
    CFile* found = nullptr;
    bool resolved = false;
    // A by-name entry with an empty name is not searched for, and an unknown type takes neither
    // branch; both leave resolved false.
    if (m_entry.depType == SDepSpec::DEP_BY_LOCATION)
        resolved = live->FindFileByLocation(SFileLocation(m_entry.partition, m_entry.bank, m_entry.location), found) ==
                   CPartition::PARTITION_DONE;
    else if (m_entry.depType == SDepSpec::DEP_BY_NAME && m_entry.GetName()[0] != '\0')
        resolved = live->FindFileByName(wxString(m_entry.GetName(), wxConvISO8859_1), found, false) ==
                   CPartition::PARTITION_DONE;
    // The caller's pointer is written only on success and otherwise keeps its value.
    if (resolved)
        file = found;
    return resolved;
}

wxString CDepInfo::GetText() const
{
    if (m_entry.status == SDepSpec::STATUS_NONE)
        return "(No " + m_itemNoun + ")";
    if (m_entry.status != SDepSpec::STATUS_PRESENT && m_entry.status != SDepSpec::STATUS_MISSING)
        return wxString::Format("ERROR: Status %d", m_entry.status);
    CFile* file = nullptr;
    if (Resolve(file))
        return file->GetName();
    switch (m_entry.depType) {
    case SDepSpec::DEP_BY_NAME: {
        const wxString name(m_entry.GetName(), wxConvISO8859_1);
        return name.empty() ? wxString("(Unknown)") : name;
    }
    case SDepSpec::DEP_BY_LOCATION:
        // The numbers appear as stored: bank 0, location 4 gives "(0:4 is empty)".
        return wxString::Format("(%d:%d is empty)", m_entry.bank, m_entry.location);
    default:
        return wxString::Format("ERROR: Unknown dep type: %d", m_entry.depType);
    }
}

bool CDepInfo::IsPartitionListed() const
{
    const CPartition* live = IsPresent() ? GetLive() : nullptr;
    return live && !live->NeedsFileList();
}

bool CDepInfo::IsResolvedDeep() const
{
    CFile* file = nullptr;
    if (!Resolve(file))
        return false;
    for (const SDepSpec& inner : file->GetDependencies()) {
        // Empty slots and entries with a negative partition are passed over; Resolve would fail on
        // them and make the whole answer false.
        if (inner.status == SDepSpec::STATUS_NONE || inner.partition < 0)
            continue;
        CFile* used = nullptr;
        // This calls Resolve, not IsResolvedDeep, so the check goes one level down and files that
        // refer to each other cannot make it loop. Resolve uses neither text, hence the empty
        // strings.
        if (!CDepInfo(m_source, inner, wxEmptyString, wxEmptyString).Resolve(used))
            return false;
    }
    return true;
}

} // namespace Orsk::FileManager::Util
