/*
 * Defines the Ostra and a reusable base for models of the same design. The public constructor
 * hands the Ostra's own parts to the protected one, which adds the sample library, the single
 * program slot and the category list and passes everything to COstraBase.
 */
#include "orsk/product/ostra/ostra.h"

#include "orsk/product/filespec.h"
#include "orsk/product/ostra/spartitionprogramostra.h"
#include "orsk/product/partition/spartitionpianov6.h"
#include "orsk/product/partition/spartitionsamplibv3.h"

namespace Orsk::Product {

namespace {

const SCategoryDef kOstraProgramCategories[] = {
    {0}, {1}, {27}, {30}, {4}, {5}, {21}, {28}, {6}, {7}, {8}, {10}, {11}, {12}, {22}, {13}, {2},
    {14}, {17}, {23, "EPiano1"}, {24, "EPiano2"},
};

std::unique_ptr<SPartitionSampLib> MakeOstraSampleLibrary()
{
    auto samples = std::make_unique<SPartitionSampLibV3>();
    samples->AddConvertibleSampleKind();
    return samples;
}

} // namespace

// The delegated constructor finishes before this body runs, so the partitions exist by the time
// the versions and backup kind are set.
COstra::COstra(const SCaps& caps)
    : COstra("Ulvo Ostra", caps, std::make_unique<SPartitionPianoV6>(),
             std::make_unique<SPartitionProgramOstra>(CFileSpec(FileStream::STypeCode("uop"))),
             {"uopbundle", "uol", "uos"}, kOstraPianoBankMap)
{
    SetOSVersions(150, 150, kNoMaxOSVersion);
    SetBackupKind("uob", "Ulvo Ostra Backup");
}

// Sets no OS versions or backup kind, and neither does COstraBase, so a derived model calls
// SetOSVersions and SetBackupKind itself.
COstra::COstra(const wxString& name, const SCaps& caps, std::unique_ptr<SPartitionPiano> piano,
               std::unique_ptr<SPartitionProgram> program, const SStageKinds& kinds,
               const SPianoBankMap& pianoBanks)
    : COstraBase(name, caps, std::move(piano), MakeOstraSampleLibrary(), std::move(program),
                 {kinds, 1, kOstraProgramCategories, pianoBanks})
{
}

bool COstra::HasRequiredOSBuild() const
{
    return GetCaps().osVersion >= 109 && GetCaps().osBuild >= 231;
}

CProductBase::EVariantResult COstra::ApplyVariant(uint16_t variant)
{
    SetKeyRange(21, 108);
    // An unknown variant is reported, yet it keeps the 88 keys just set.
    return variant == 0 ? VARIANT_APPLIED : VARIANT_UNKNOWN;
}

} // namespace Orsk::Product
