/*
 * Builds the Fennik 4 product and guards its creation by hardware variant. CreateFennik4 checks
 * the variant first and only then runs the constructor, which does no check of its own. The
 * constructor picks the backup kind from the variant, adds the partitions and links the programs
 * to the piano and sample partitions.
 */
#include "orsk/product/fennik/fennik4.h"

#include <algorithm>
#include <iterator>

#include "orsk/product/factoryresult.h"
#include "orsk/product/fennik/partitionprogramf4.h"
#include "orsk/product/filespec.h"
#include "orsk/product/partition/spartitionlive.h"
#include "orsk/product/partition/spartitionnative.h"
#include "orsk/product/partition/spartitionpianov5.h"
#include "orsk/product/partition/spartitionsamplib.h"
#include "orsk/product/partition/spartitionsettings.h"

namespace Orsk::Product {

namespace {

constexpr uint16_t kVariant4D = 1;

const CProductBase::SVariantKeys kFennik4Variants[] = {{kVariant4D, 36, 96}, {2, 29, 101}, {3, 29, 101}};

bool IsKnownVariant(uint32_t variant)
{
    // Only the low 16 bits count: 0x00010002 is treated as variant 2. Variant 0 matches no row and
    // is refused.
    const uint16_t hardware = static_cast<uint16_t>(variant & 0xFFFF);
    return std::any_of(std::begin(kFennik4Variants), std::end(kFennik4Variants),
                       [hardware](const CProductBase::SVariantKeys& keys) {
                           return keys.variant == hardware;
                       });
}

} // namespace

CFennik4::CFennik4(const SCaps& caps)
    : CFennikBase("Ulvo Fennik 4", caps, {kFennik3PianoBanks, PIANO_LISTS_FENNIK4, kFennik4Variants})
{
    SetOSVersions(100, 120, kNoMaxOSVersion);
    // Uses the same 16-bit mask as IsKnownVariant, so both read one variant from the same number.
    // The else branch takes all other values, which after CreateFennik4's check means 2 and 3.
    if ((caps.variant & 0xFFFF) == kVariant4D) {
        SetBackupKind("uf4db", "Ulvo Fennik 4D Backup");
    } else {
        SetBackupKind("uf4b", "Ulvo Fennik 4SW/HP Backup");
    }

    AddNewPartition<SPartitionNative>("Piano (Native)");
    AddNewPartition<SPartitionNative>("Samp Lib (Native)");
    SPartition& piano = AddNewPartition<SPartitionPianoV5>();
    SPartition& samples =
        AddPartition(MakeSampleLibraryPartition(caps.osVersion >= 119 && caps.osBuild >= 204));

    // One slot that names the piano and the sample together.
    SPartition& program = AddNewPartition<CPartitionProgramF4>(CFileSpec(FileStream::STypeCode("uf4p")));
    // The layout refers to the piano and sample partitions by address, so both have to be added
    // before the programs.
    program.SetBankLayout({true, "Program Bundle", "uf4pb"},
                          {.dependency1 = &piano, .dependency2 = &samples, .slotCount = 1,
                           .mode = SPartition::LAYOUT_MODE_COMBINED, .slotNoun = "Slot",
                           .labelStyle = SPartition::LABELS_LETTERS});
    AddCategories(program, GetProgramCategories());

    AddNewPartition<SPartitionLive>(CFileSpec(FileStream::STypeCode("uf4l")));
    AddNewPartition<SPartitionSettings>("Settings", CFileSpec(FileStream::STypeCode("uf4s")));
}

EFactoryResult CreateFennik4(const SCaps& caps, std::unique_ptr<CProductBase>& out)
{
    if (!IsKnownVariant(caps.variant)) {
        // Clears a model the caller may still hold in out, so that a refusal leaves it null.
        out.reset();
        return FACTORY_PRODUCT_NOT_SUPPORTED;
    }
    out = std::make_unique<CFennik4>(caps);
    return FACTORY_CREATED;
}

} // namespace Orsk::Product
