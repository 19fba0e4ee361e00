/*
 * Merges the dependencies of the files selected in each partition into one list without
 * duplicates, which Names then searches for a given file. Update works on one partition at a time:
 * it gathers what that selection wants, adjusts the entries already there, appends the new ones
 * and drops those left without a partition.
 */
#include "orsk/filemanager/view/programselection.h"

#include <algorithm>
#include <cstring>

#include "orsk/protocol/instrumenttext.h"

namespace Orsk::FileManager::View {

namespace {

using Protocol::FileTransfer::SDepSpec;

// Entries that could never name a file are left out: a name without partition or text, a
// place with any part missing.
bool IsUsable(const SDepSpec& spec)
{
    if (spec.depType == SDepSpec::DEP_BY_NAME)
        return spec.partition >= 0 && spec.GetName()[0] != '\0';
    if (spec.depType == SDepSpec::DEP_BY_LOCATION)
        return spec.partition >= 0 && spec.bank >= 0 && spec.location >= 0;
    return false;
}

// The type has to match as well, so a name and a location that lead to the same file stay two
// entries.
bool SameTarget(const SDepSpec& a, const SDepSpec& b)
{
    if (a.depType != b.depType || a.partition != b.partition)
        return false;
    // Bounded by the field's size, so a name that fills the whole field needs no terminator.
    if (a.depType == SDepSpec::DEP_BY_NAME)
        return std::strncmp(a.GetName(), b.GetName(), SDepSpec::kNameSize) == 0;
    return a.bank == b.bank && a.location == b.location;
}

} // namespace

CProgramSelection& CProgramSelection::Get()
{
    static CProgramSelection record;
    return record;
}

void CProgramSelection::Update(int partition, const std::vector<const CFile*>& selected)
{
    std::vector<SDepSpec> wanted;
    for (const CFile* file : selected) {
        // A file whose dependencies are not read validly adds nothing, as if it were not selected.
        if (file == nullptr || file->GetDependencyStatus() != CFile::DEPENDENCIES_VALID)
            continue;
        for (const SDepSpec& spec : file->GetDependencies()) {
            if (!IsUsable(spec))
                continue;
            if (std::none_of(wanted.begin(), wanted.end(), [&](const SDepSpec& kept) { return SameTarget(kept, spec); }))
                wanted.push_back(spec);
        }
    }
    // If partitions 1 and 2 both name an entry and 1 deselects, the set shrinks to 2 and the entry
    // stays. An empty selection takes the partition out of every entry.
    for (SEntry& entry : m_entries) {
        const bool still = std::any_of(wanted.begin(), wanted.end(),
                                       [&](const SDepSpec& spec) { return SameTarget(entry.spec, spec); });
        if (still)
            entry.partitions.insert(partition);
        else
            entry.partitions.erase(partition);
    }
    // Entries found above already have the partition, so only targets without an entry are
    // appended.
    for (const SDepSpec& spec : wanted) {
        if (std::none_of(m_entries.begin(), m_entries.end(),
                         [&](const SEntry& entry) { return SameTarget(entry.spec, spec); }))
            m_entries.push_back({spec, {partition}});
    }
    // Last, once the sets are final.
    std::erase_if(m_entries, [](const SEntry& entry) { return entry.partitions.empty(); });
}

bool CProgramSelection::Names(const CFile& file) const
{
    // Names travel in the instrument's own encoding.
    const std::string name = Protocol::ToInstrumentText(file.GetName());
    for (const SEntry& entry : m_entries) {
        const SDepSpec& spec = entry.spec;
        // The partition has to agree too, since the same name in another partition is another
        // file.
        if (spec.depType == SDepSpec::DEP_BY_NAME && spec.partition == file.GetPartition() &&
            std::strncmp(spec.GetName(), name.c_str(), SDepSpec::kNameSize) == 0)
            return true;
        if (spec.depType == SDepSpec::DEP_BY_LOCATION && spec.partition == file.GetPartition() &&
            spec.bank == file.GetBank() && spec.location == file.GetLocation())
            return true;
    }
    return false;
}

} // namespace Orsk::FileManager::View
