#include "orsk/product/ostra.h"

#include "orsk/product/filespec.h"
#include "orsk/product/spartitionpianov6.h"
#include "orsk/product/spartitionprogramostra.h"
#include "orsk/product/spartitionsamplib.h"

namespace Orsk::Product {

namespace {

constexpr COstraBase::SLayout kLayout = {"uopbundle", 1, "uol", "uos",
                                         COstraBase::kOstraProgramCategories,
                                         COstraBase::kOstraPianoBanks};

} // namespace

COstra::COstra(const SCaps& caps)
    : COstraBase("Ulvo Ostra", caps, std::make_unique<SPartitionPianoV6>(),
                 MakeFormat3SampleLibrary(),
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
    SetKeyRange(21, 108);
    return variant == 0 ? VARIANT_APPLIED : VARIANT_UNKNOWN;
}

} // namespace Orsk::Product
