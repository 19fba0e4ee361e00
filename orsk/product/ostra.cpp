/*
 * Supplies what sets the Ostra apart, namely its sample library, program partition, file kinds and
 * categories, and leaves the assembly to COstraBase. The build test and the key range are answered
 * here as well.
 */
#include "orsk/product/ostra.h"

#include "orsk/product/filespec.h"
#include "orsk/product/spartitionprogramostra.h"
#include "orsk/product/spartitionsamplibv3.h"

namespace Orsk::Product {

namespace {

const SCategoryDef kProgramCategories[] = {
    {0}, {1}, {27}, {30}, {4}, {5}, {21}, {28}, {6}, {7}, {8}, {10}, {11}, {12}, {22}, {13}, {2},
    {14}, {17}, {23, "EPiano1"}, {24, "EPiano2"},
};

// One sound slot per program; the kinds are bundle, live and settings in that order.
constexpr COstraBase::SLayout kLayout = {"uopbundle", 1, "uol", "uos", kProgramCategories};

std::unique_ptr<SPartitionSampLib> MakeSampleLibrary()
{
    auto samples = std::make_unique<SPartitionSampLibV3>();
    samples->AddConvertibleSampleKind();
    return samples;
}

} // namespace

COstra::COstra(const SCaps& caps)
    : COstraBase("Ulvo Ostra", caps, MakeSampleLibrary(),
                 std::make_unique<SPartitionProgramOstra>(CFileSpec(STypeCode("uop"))), kLayout)
{
    SetOSVersions(150, 150, kNoMaxOSVersion);
    SetBackupKind("uob", "Ulvo Ostra Backup");
}

bool COstra::HasRequiredOSBuild() const
{
    return GetCaps().osVersion >= 109 && GetCaps().osBuild >= 231;
}

int COstra::ApplyVariant(uint16_t variant)
{
    // The range is set before the variant is judged, so an unknown variant also ends up with 108 -
    // 21 + 1 = 88 keys.
    SetKeyRange(21, 108);
    return variant == 0 ? VARIANT_APPLIED : VARIANT_UNKNOWN;
}

} // namespace Orsk::Product
