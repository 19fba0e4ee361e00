/*
 * Sets up one synthesizer model from constants and takes its partitions ready-made from
 * MakeSynthPartitions.
 */
#include "orsk/product/varro/quin.h"

#include "orsk/product/spartition.h"
#include "orsk/product/varro/synthpartitions.h"

namespace Orsk::Product {

namespace {

// The order here does not matter, as AddCategory sorts after each addition.
const SCategoryDef kQuinCategories[] = {
    {1}, {34}, {3}, {4}, {5}, {6}, {7}, {9}, {8}, {32}, {11}, {13}, {14}, {15}, {16}, {17},
};

} // namespace

CQuin::CQuin(const SCaps& caps) : CProductBase("Ulvo Varro A1", caps)
{
    SetOSVersions(100, 134, kNoMaxOSVersion);
    SetBackupKind("uvab", "Ulvo Varro A1 Backup");
    SetKeyRange(36, 84);
    // Moving each pointer out passes ownership to the model.
    for (auto& partition : MakeSynthPartitions({"uvap", "uvas", "uvat", kQuinCategories})) {
        AddPartition(std::move(partition));
    }
}

bool CQuin::IsContentVersionSupported(int version) const
{
    // The cast turns negative versions into large numbers, so one comparison refuses them too: -1
    // becomes 4294967295.
    return static_cast<unsigned>(version) < 2;
}

} // namespace Orsk::Product
