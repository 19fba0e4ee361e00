/*
 * Sets up a stage piano through the base class's common partition list, then adds program
 * categories to the partition that call returns. The piano format is chosen from the OS version at
 * construction.
 */
#include "orsk/product/lunder/lunder3.h"

#include <array>

#include "orsk/product/filespec.h"
#include "orsk/product/lunder/partitionprogramul3.h"
#include "orsk/product/partition/scategorydef.h"
#include "orsk/product/partition/spartitionpiano.h"
#include "orsk/product/partition/spartitionsamplibv2.h"

namespace Orsk::Product {

namespace {

// Differs from the Lunder 2's table only in the fourth entry, which is 2 instead of 3.
constexpr std::array<int, 8> kLunder3PianoBanks = {3, 0, 2, 2, 4, 0, 1, 5};

const SCategoryDef kLunder3ProgramCategories[] = {
    {21}, {22}, {23, "EPiano1"}, {24, "EPiano2"}, {25}, {14}, {17},
};

std::unique_ptr<SPartitionSampLib> MakeLunder3SampleLibrary()
{
    auto samples = std::make_unique<SPartitionSampLibV2>();
    samples->GetFlags().categoriesSettable = true;
    return samples;
}

} // namespace

CLunder3::CLunder3(const SCaps& caps)
    : CLunderBase("Ulvo Lunder 3", caps, {kLunder3PianoBanks, 3}, PIANO_LISTS_FENNIK5)
{
    SetOSVersions(100, 122, kNoMaxOSVersion);
    SetBackupKind("ul3b", "Ulvo Lunder 3 Backup");
    // The comparison is strict: 122 still passes false, and 123 is the first version to pass true.
    SPartition& programs = AddStagePartitions(
        MakePianoPartition(caps.osVersion > 122), MakeLunder3SampleLibrary(),
        std::make_unique<CPartitionProgramUL3>(CFileSpec(FileStream::STypeCode("ul3p"))),
        {"ul3pbundle", "ul3l", "ul3s"});
    AddCategories(programs, kLunder3ProgramCategories);
}

void CLunder3::GetRelatedLibraryBanks(int key, std::vector<int>& keys) const
{
    // Both helpers add to the same list, so the brass and wind results come before the synth and
    // bass ones.
    AppendBrassWindPairs(key, keys);
    AppendSynthBassGroups(key, keys);
}

bool CLunder3::HasRequiredOSBuild() const
{
    return true;
}

bool CLunder3::IsContentVersionSupported(int version) const
{
    // The cast turns a negative version into a very large number, so -1 is refused by the same
    // comparison that refuses 2.
    return static_cast<unsigned>(version) < 2;
}

} // namespace Orsk::Product
