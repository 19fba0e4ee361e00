#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Orsk::Product {
class CCheckList;
class CFileSpecList;
struct SPartitionFlags;
} // namespace Orsk::Product

namespace Sorvel::Test {

// The flags in the order acceptsAnyKind, backedUp, hidden, multiLocationFiles,
// hasLocationTable, dualView, categoryBanks, viewOptionB, viewOptionA, categoriesSettable,
// viewOptionD, mixedKindsDownload, soundPartition, dependencyTarget, settingsFlag,
// compareTimes, written as "0 0 1 ...".
std::string FlagRow(const Orsk::Product::SPartitionFlags& flags);
// The extensions of the kinds, in list order, separated by blanks.
std::string Extensions(const Orsk::Product::CFileSpecList& specs);
std::vector<int32_t> CheckCodes(const Orsk::Product::CCheckList& checks);

} // namespace Sorvel::Test
