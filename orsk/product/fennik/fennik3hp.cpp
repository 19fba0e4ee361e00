/*
 * Supplies the Fennik 3 base with the HP's own piano partition, program partition, variant keys
 * and sample threshold; unlike the two Fennik 3 classes, it leaves the piano file versions as the
 * partition sets them.
 */
#include "orsk/product/fennik/fennik3hp.h"

#include "orsk/product/fennik/partitionprogramf3hp.h"
#include "orsk/product/filespec.h"
#include "orsk/product/partition/spartitionpianov5.h"

namespace Orsk::Product {

namespace {

const CProductBase::SVariantKeys kFennik3HpVariants[] = {{3, 29, 101}};

} // namespace

CFennik3HP::CFennik3HP(const SCaps& caps)
    : CFennik3Base("Ulvo Fennik 3 HP", caps,
                   {kFennik3PianoBanks, PIANO_LISTS_FENNIK4, kFennik3HpVariants},
                   std::make_unique<SPartitionPianoV5>(), {313, 132},
                   std::make_unique<CPartitionProgramF3HP>(CFileSpec(FileStream::STypeCode("ufpg"))))
{
    SetOSVersions(100, 314, kNoMaxOSVersion);
}

} // namespace Orsk::Product
