/*
 * Sets up a stage piano by adding its partitions one by one in the constructor. File conversion
 * and library banks come from the base class, which gets the piano bank table and the choice of
 * library lists.
 */
#include "orsk/product/lunder/lunder.h"

#include <array>

#include "orsk/product/filespec.h"
#include "orsk/product/partition/spartitionlive.h"
#include "orsk/product/partition/spartitionnative.h"
#include "orsk/product/partition/spartitionpianov5.h"
#include "orsk/product/partition/spartitionprogram.h"
#include "orsk/product/partition/spartitionsettings.h"

namespace Orsk::Product {

namespace {

constexpr std::array<int, 8> kLunderPianoBanks = {3, 3, 2, 2, 4, 0, 1, 5};

} // namespace

// AddStagePartitions does not fit here, because it always adds a sample library and gives the
// programs a bundle kind and sound slots.
CLunder::CLunder(const SCaps& caps)
    : CLunderBase("Ulvo Lunder", caps, {kLunderPianoBanks, 3}, PIANO_LISTS_LUNDER)
{
    SetOSVersions(100, 148, kNoMaxOSVersion);
    SetBackupKind("ulb", "Ulvo Lunder Backup");

    AddNewPartition<SPartitionNative>("Piano (Native)");
    AddNewPartition<SPartitionPianoV5>();
    AddNewPartition<SPartitionNative>("Pedal (Native)");
    AddNewPartition<SPartitionProgram>(CFileSpec(FileStream::STypeCode("ulpg")));
    AddNewPartition<SPartitionLive>(CFileSpec(FileStream::STypeCode("ulli")));
    AddNewPartition<SPartitionSettings>("System", CFileSpec(FileStream::STypeCode("ulsy")));
}

} // namespace Orsk::Product
