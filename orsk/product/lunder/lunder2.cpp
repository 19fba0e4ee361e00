/*
 * Sets up a stage piano whose sample library format depends on the OS version and build in the
 * caps. The constructor picks the format once and hands the partitions to the base class, which
 * adds them in a fixed order and links the programs to their sounds. The keyboard range is set
 * separately, when a variant is applied.
 */
#include "orsk/product/lunder/lunder2.h"

#include <array>

#include "orsk/product/filespec.h"
#include "orsk/product/lunder/partitionprogramul2.h"
#include "orsk/product/partition/spartitionpianov5.h"
#include "orsk/product/partition/spartitionsamplibv1.h"
#include "orsk/product/partition/spartitionsamplibv2.h"

namespace Orsk::Product {

namespace {

constexpr std::array<int, 8> kLunder2PianoBanks = {3, 0, 2, 3, 4, 0, 1, 5};

std::unique_ptr<SPartitionSampLib> MakeLunder2SampleLibrary(const SCaps& caps)
{
    if (caps.osVersion >= 117 && caps.osBuild >= 222) {
        return std::make_unique<SPartitionSampLibV2>();
    }
    return std::make_unique<SPartitionSampLibV1>();
}

} // namespace

CLunder2::CLunder2(const SCaps& caps)
    : CLunderBase("Ulvo Lunder 2", caps, {kLunder2PianoBanks, 3}, PIANO_LISTS_FENNIK5)
{
    SetOSVersions(100, 120, kNoMaxOSVersion);
    SetBackupKind("ul2b", "Ulvo Lunder 2 Backup");
    AddStagePartitions(std::make_unique<SPartitionPianoV5>(), MakeLunder2SampleLibrary(caps),
                       std::make_unique<CPartitionProgramUL2>(CFileSpec(FileStream::STypeCode("ul2p"))),
                       {"ul2pb", "ul2l", "ul2s"});
}

bool CLunder2::HasRequiredOSBuild() const
{
    return true;
}

CProductBase::EVariantResult CLunder2::ApplyVariant(uint16_t variant)
{
    // Keys 28 to 100 make 73, and 21 to 108 make 88. Variant 2 has no case, so it is reported as
    // unknown and the current range stays.
    switch (variant) {
    case 0:
    case 1:
        SetKeyRange(28, 100);
        return VARIANT_APPLIED;
    case 3:
        SetKeyRange(21, 108);
        return VARIANT_APPLIED;
    default:
        return VARIANT_UNKNOWN;
    }
}

} // namespace Orsk::Product
