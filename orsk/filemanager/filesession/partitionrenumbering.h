#pragma once

#include <vector>

#include <wx/string.h>

#include "tavik/protocol/filetransfer/depspec.h"

namespace Orsk::FileManager {

// A program names the partition of each sound by its number, as the units its family writes
// its programs on number them. A unit of an older system that lacks one of those partitions
// numbers the ones after it otherwise: there the same number is another partition, and the
// program would play another file, or nothing, until its entries are renumbered.

// For each partition of the family's order, the number of the instrument's partition of that
// name, -1 where the instrument has none.
std::vector<int> PartitionRenumbering(const std::vector<wxString>& familyOrder,
                                      const std::vector<wxString>& instrumentPartitions);

enum class ERenumbered {
    UNCHANGED,
    CHANGED,
    // An entry names a partition the instrument lacks, or one past the family's order: no
    // number plays its sound there.
    UNREACHABLE,
};

// Puts the instrument's number in place of each entry's partition. A program written on a
// unit of the instrument's numbers names only partitions that the instrument plays sounds
// from (playsFrom, by the instrument's numbers): its entries stay. Entries that name no
// partition stay as they are. On UNREACHABLE the entries are left as they were and
// unreachable is the family's number the first such entry names.
ERenumbered RenumberPartitions(std::vector<Tavik::Protocol::FileTransfer::SDepSpec>& dependencies,
                               const std::vector<int>& renumbering, const std::vector<bool>& playsFrom,
                               int& unreachable);

} // namespace Orsk::FileManager
