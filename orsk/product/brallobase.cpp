/*
 * Sets up the shared partitions and leaves conversion to CPianoBankConvert, which the constructor
 * gives the bank table and the two piano types. GetConvert returns the object itself through that
 * base. The constructor also stores m_piano, which SetMultiLocationPianos dereferences, so a
 * derived class can call that method from its constructor body but not earlier.
 */
#include "orsk/product/brallobase.h"

#include <array>

#include "orsk/product/epartitionid.h"
#include "orsk/product/filespec.h"
#include "orsk/product/librarybanks.h"
#include "orsk/product/spartitionnative.h"
#include "orsk/product/spartitionpiano.h"
#include "orsk/product/spartitionprogram.h"

namespace Orsk::Product {

namespace {

// The piano bank of each stored bank; others go to the first.
constexpr std::array<int, 9> kPianoBankTable = {0, 5, 0, 1, 2, 3, 4, 2, 5};
// Stored bank 3 gives piano bank 1 and stored bank 6 gives 4; banks 0 and 2 both end in 0.
constexpr CPianoBankConvert::STable kPianoBanks = {kPianoBankTable, 0};

// There are six lists, as many as the piano banks 0 to 5 that kPianoBankTable yields; the first
// two are equal.
const std::vector<int> kLibraryBanks[] = {
    {3, 2, 14, 15, 16, 8, 0}, {3, 2, 14, 15, 16, 8, 0}, {4, 7}, {5}, {6}, {1},
};

// The instrument's location of each of the six piano locations.
constexpr std::array<int32_t, SPartition::kLocationTableSize> kPianoLocations = {3, 4, 5, 0, 1, 2};

} // namespace

CBralloBase::CBralloBase(const wxString& name, const SCaps& caps, const STypeCode& pianoType,
                         const STypeCode& otherPianoType)
    : CProductBase(name, caps), CPianoBankConvert(kPianoBanks, pianoType, otherPianoType)
{
    SetBackupKind("ubb", "Ulvo Brallo Backup");

    AddNewPartition<SPartitionNative>("Native (FFS)");
    m_piano = &AddNewPartition<SPartitionPiano>(CFileSpec(kExtPiano, kTypePiano));
    m_piano->GetPrimarySpecs().Add(CFileSpec(kExtUSP, STypeCode(kExtUSP)));
    m_piano->GetFlags().multiLocationFiles = true;
    // Entry 0 holds 3 and entry 3 holds 0, so applying the table twice gives the first location
    // back.
    m_piano->SetLocationTable(kPianoLocations);

    AddNewPartition<SPartitionProgram>(CFileSpec(STypeCode("ubpg"))).GetFlags().categoriesSettable =
        false;
    AddNewPartition<SPartitionUserE2P>(PARTITION_SYNTH_PRESET, "Synth", "synth program",
                                       CFileSpec(STypeCode("ubs")))
        .GetFlags()
        .categoriesSettable = false;
}

int CBralloBase::GetLibraryBanks(int kind, int bank, std::vector<int>& keys) const
{
    return AnswerLibraryBanks(kind, bank, keys, kLibraryBanks);
}

FileStream::IConvert& CBralloBase::GetConvert()
{
    return *this;
}

void CBralloBase::SetMultiLocationPianos(bool multiLocation)
{
    m_piano->GetFlags().multiLocationFiles = multiLocation;
}

} // namespace Orsk::Product
