/*
 * Sets up the shared partitions in the base constructor, before the constructor body of an
 * OS-range class adjusts the piano partition through SetMultiLocationPianos and the file specs.
 * Both reach the same partition, which this class keeps in m_piano. GetConvert hands out the
 * object itself, so piano files arrive at Convert, which joins the bank table below with the two
 * types stored at construction.
 */
#include "orsk/product/brallo/brallobase.h"

#include <array>

#include "orsk/filestream/filetypes.h"
#include "orsk/product/bank/librarybanklists.h"
#include "orsk/product/bank/storedsoundbanks.h"
#include "orsk/product/epartitionid.h"
#include "orsk/product/filespec.h"
#include "orsk/product/partition/spartitionnative.h"
#include "orsk/product/partition/spartitionpiano.h"
#include "orsk/product/partition/spartitionprogram.h"

namespace Orsk::Product {

namespace {

// The piano bank of each stored bank; others go to the first.
constexpr std::array<int, 9> kBralloPianoBankTable = {0, 5, 0, 1, 2, 3, 4, 2, 5};
// Several stored banks share a piano bank, so the mapping can't be reversed: stored banks 4 and 7
// both give 2, and 1 and 8 both give 5.
constexpr SPianoBankMap kBralloPianoBanks = {kBralloPianoBankTable, 0};

// The instrument's location of each of the six piano locations.
constexpr std::array<int32_t, SPartition::kLocationTableSize> kBralloPianoLocations = {3, 4, 5, 0, 1, 2};

} // namespace

CBralloBase::CBralloBase(const wxString& name, const SCaps& caps, const FileStream::STypeCode& pianoType,
                         const FileStream::STypeCode& otherPianoType)
    : CProductBase(name, caps), m_pianoTypes{pianoType, otherPianoType}
{
    SetBackupKind("ubb", "Ulvo Brallo Backup");

    AddNewPartition<SPartitionNative>("Native (FFS)");
    m_piano = &AddNewPartition<SPartitionPiano>(CFileSpec(FileStream::kExtPiano, FileStream::kTypePiano));
    m_piano->GetKinds().GetPrimarySpecs().Add(CFileSpec(FileStream::kExtUSP, FileStream::STypeCode(FileStream::kExtUSP)));
    // This is the starting value; the classes from OS 4.00 on set it again in their constructors,
    // while CBralloPreV400 keeps it.
    m_piano->GetFlags().multiLocationFiles = true;
    // The table is its own inverse: location 0 maps to 3 and 3 back to 0, so it reads the same in
    // both directions.
    m_piano->SetLocationTable(kBralloPianoLocations);

    AddNewPartition<SPartitionProgram>(CFileSpec(FileStream::STypeCode("ubpg"))).GetFlags().categoriesSettable =
        false;
    AddNewPartition<SPartitionUserE2P>(PARTITION_SYNTH_PRESET, "Synth", "synth program",
                                       CFileSpec(FileStream::STypeCode("ubs")))
        .GetFlags()
        .categoriesSettable = false;
}

CProductBase::ELibraryBanksResult CBralloBase::GetLibraryBanks(ELibraryKind kind, int bank, std::vector<int>& keys) const
{
    return AppendLibraryBanks(PIANO_LISTS_BRALLO, kind, bank, keys);
}

FileStream::IConvert& CBralloBase::GetConvert()
{
    return *this;
}

int CBralloBase::Convert(const FileStream::STypeCode& type, int streamType, int, int bank, int location,
                         int* newBank, int* newLocation)
{
    // The category plays no part here, which is why its parameter has no name.
    return ConvertStoredPiano(kBralloPianoBanks, m_pianoTypes, type, streamType, bank, location,
                              newBank, newLocation);
}

void CBralloBase::SetMultiLocationPianos(bool multiLocation)
{
    m_piano->GetFlags().multiLocationFiles = multiLocation;
}

} // namespace Orsk::Product
