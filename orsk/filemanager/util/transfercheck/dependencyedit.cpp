/*
 * Edits a dependency list in memory, so that its entries follow files that were renamed, moved or
 * replaced. RenameInDependencies and MoveInDependencies each handle one kind of entry, by name or
 * by location, and count what they changed. RelinkDependency asks the live partitions which names
 * still resolve, then rewrites a single row. Entries are changed in place and none is added or
 * removed, so row numbers stay valid.
 */
#include "orsk/filemanager/util/transfercheck/dependencyedit.h"

#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/partition.h"
#include "orsk/protocol/instrumenttext.h"

namespace Orsk::FileManager::Util {

using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::SDepSpec;
using Protocol::FileTransfer::SFileLocation;

namespace {

// An entry that names a file by name: one the instrument reported present or missing.
bool NamesAFile(const SDepSpec& entry)
{
    // The status counts too: an empty slot may be of the by-name kind without naming anything.
    return entry.depType == SDepSpec::DEP_BY_NAME &&
           (entry.status == SDepSpec::STATUS_PRESENT || entry.status == SDepSpec::STATUS_MISSING);
}

} // namespace

void SetDependencyName(SDepSpec& entry, const wxString& name)
{
    // One character is one byte on the instrument, so a cut by bytes is a cut by characters.
    entry.SetName(Protocol::ToInstrumentText(name).c_str());
}

size_t RenameInDependencies(std::vector<SDepSpec>& entries, const wxString& oldName, int partition,
                            const wxString& newName)
{
    size_t renamed = 0;
    for (SDepSpec& entry : entries) {
        if (!NamesAFile(entry) || Protocol::FromInstrumentText(entry.GetName()) != oldName)
            continue;
        // The match looked at the name alone, so the entry may have named another partition until
        // now.
        entry.partition = partition;
        SetDependencyName(entry, newName);
        ++renamed;
    }
    return renamed;
}

size_t MoveInDependencies(std::vector<SDepSpec>& entries, const SFileLocation& from, const SFileLocation& to)
{
    size_t moved = 0;
    for (SDepSpec& entry : entries) {
        // An empty slot is passed over even when its numbers happen to equal the place from.
        if (entry.depType != SDepSpec::DEP_BY_LOCATION || entry.status == SDepSpec::STATUS_NONE ||
            entry.partition != from.partition || entry.bank != from.bank || entry.location != from.location)
            continue;
        entry.partition = to.partition;
        entry.bank = to.bank;
        entry.location = to.location;
        ++moved;
    }
    return moved;
}

bool RelinkDependency(const ICommandEx& command, std::vector<SDepSpec>& entries, size_t row, const CFile& file)
{
    if (row >= entries.size())
        return false;
    // This pass runs before the row is rewritten. It may mark that row missing as well, which the
    // assignment of STATUS_PRESENT at the end undoes. It only ever sets STATUS_MISSING, so an
    // entry already missing stays so even if its file is found.
    for (SDepSpec& entry : entries) {
        const CPartition* live = command.GetPartition(entry.partition);
        if (!NamesAFile(entry) || live == nullptr)
            continue;
        CFile* found = nullptr;
        if (live->FindFileByName(Protocol::FromInstrumentText(entry.GetName()), found, false) !=
            CPartition::PARTITION_DONE)
            entry.status = SDepSpec::STATUS_MISSING;
    }
    SDepSpec& target = entries[row];
    target.partition = file.GetPartition();
    if (target.depType == SDepSpec::DEP_BY_LOCATION) {
        target.bank = file.GetBank();
        target.location = file.GetLocation();
    } else {
        // Bank and location keep their old values, since an entry of this kind is found by its
        // name.
        SetDependencyName(target, file.GetName());
    }
    target.status = SDepSpec::STATUS_PRESENT;
    return true;
}

} // namespace Orsk::FileManager::Util
