/*
 * Translates partition numbers from a family's order to one instrument's order.
 * PartitionRenumbering builds the table, indexed by the family's number, and RenumberPartitions
 * runs a program's entries through it. The work is done on a copy, so the caller's entries are
 * written only when the result is CHANGED.
 */
#include "orsk/filemanager/filesession/partitionrenumbering.h"

#include <algorithm>

namespace Orsk::FileManager {

using Tavik::Protocol::FileTransfer::SDepSpec;

std::vector<int> PartitionRenumbering(const std::vector<wxString>& familyOrder,
                                      const std::vector<wxString>& instrumentPartitions)
{
    std::vector<int> renumbering;
    renumbering.reserve(familyOrder.size());
    for (const wxString& name : familyOrder) {
        // The names must match exactly. Family order A, B, C against an instrument with A, C gives
        // 0, -1, 1.
        const auto found = std::find(instrumentPartitions.begin(), instrumentPartitions.end(), name);
        renumbering.push_back(found == instrumentPartitions.end()
                                  ? -1
                                  : static_cast<int>(found - instrumentPartitions.begin()));
    }
    return renumbering;
}

ERenumbered RenumberPartitions(std::vector<SDepSpec>& dependencies, const std::vector<int>& renumbering,
                               const std::vector<bool>& playsFrom, int& unreachable)
{
    // One entry outside playsFrom makes the whole list count as family numbers, including entries
    // that would pass alone. An empty list passes and stays unchanged.
    const bool own = std::all_of(dependencies.begin(), dependencies.end(), [&](const SDepSpec& entry) {
        return entry.partition < 0 ||
               (static_cast<size_t>(entry.partition) < playsFrom.size() && playsFrom[entry.partition]);
    });
    if (own)
        return ERenumbered::UNCHANGED;
    std::vector<SDepSpec> renumbered = dependencies;
    bool changed = false;
    for (SDepSpec& entry : renumbered) {
        if (entry.partition < 0)
            continue;
        const size_t family = static_cast<size_t>(entry.partition);
        // With the table 0, -1, 1, entry 2 becomes 1, while entries 1 and 3 end the run as
        // unreachable.
        if (family >= renumbering.size() || renumbering[family] < 0) {
            unreachable = entry.partition;
            return ERenumbered::UNREACHABLE;
        }
        changed = changed || renumbering[family] != entry.partition;
        entry.partition = renumbering[family];
    }
    if (!changed)
        return ERenumbered::UNCHANGED;
    dependencies = std::move(renumbered);
    return ERenumbered::CHANGED;
}

} // namespace Orsk::FileManager
