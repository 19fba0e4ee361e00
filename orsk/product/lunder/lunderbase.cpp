/*
 * Gives the early stage pianos their common file conversion, library-bank answers and partition
 * list. A model passes its piano bank map and library lists to the constructor; conversion reads
 * the first and library queries the second, so the two must describe the same banks. Models with
 * samples then call AddStagePartitions from their own constructor.
 */
#include "orsk/product/lunder/lunderbase.h"

#include "orsk/product/partition/spartitionlive.h"
#include "orsk/product/partition/spartitionnative.h"
#include "orsk/product/partition/spartitionpedal.h"
#include "orsk/product/partition/spartitionpiano.h"
#include "orsk/product/partition/spartitionprogram.h"
#include "orsk/product/partition/spartitionsamplib.h"
#include "orsk/product/partition/spartitionsettings.h"

namespace Orsk::Product {

CLunderBase::CLunderBase(const wxString& name, const SCaps& caps, const SPianoBankMap& pianoBanks,
                         EPianoLibraryLists pianoLists)
    : CProductBase(name, caps), m_pianoBanks(pianoBanks), m_pianoLists(pianoLists)
{
}

CProductBase::ELibraryBanksResult CLunderBase::GetLibraryBanks(ELibraryKind kind, int bank, std::vector<int>& keys) const
{
    return AppendLibraryBanks(m_pianoLists, kind, bank, keys);
}

FileStream::IConvert& CLunderBase::GetConvert()
{
    return *this;
}

// The category is ignored. The new place comes back through newBank and newLocation, and the
// helper's result is returned unchanged.
int CLunderBase::Convert(const FileStream::STypeCode& type, int streamType, int, int bank, int location,
                         int* newBank, int* newLocation)
{
    return ConvertStoredPiano(m_pianoBanks, type, streamType, bank, location, newBank, newLocation);
}

SPartition& CLunderBase::AddStagePartitions(std::unique_ptr<SPartitionPiano> piano,
                                            std::unique_ptr<SPartitionSampLib> sampleLibrary,
                                            std::unique_ptr<SPartitionProgram> program,
                                            const SStageKinds& kinds)
{
    AddNewPartition<SPartitionNative>("Piano (Native)");
    // Pianos and samples have to be added before the programs, because the program slots below
    // point to the partitions that these calls return.
    SPartition& pianos = AddPartition(std::move(piano));
    AddNewPartition<SPartitionNative>("Piano Pedal (Native)");
    AddNewPartition<SPartitionPedal>();
    AddNewPartition<SPartitionNative>("Samp Lib (Native)");
    SPartition& samples = AddPartition(std::move(sampleLibrary));

    SPartition::SLayout slots;
    slots.dependency1 = &pianos;
    slots.dependency2 = &samples;
    // One slot means that each program uses a single piano and a single sample.
    slots.slotCount = 1;
    slots.mode = SPartition::LAYOUT_MODE_PER_PARTITION;
    slots.slotNoun = "Slot";
    slots.labelStyle = SPartition::LABELS_LETTERS;
    // Flags and layout are set before the move below, which leaves the program pointer empty.
    program->GetFlags().categoriesSettable = false;
    program->SetBankLayout({true, "Program Bundle", kinds.programBundleKind}, slots);
    SPartition& programs = AddPartition(std::move(program));

    AddNewPartition<SPartitionLive>(CFileSpec(FileStream::STypeCode(kinds.liveKind)));
    AddNewPartition<SPartitionSettings>("Settings", CFileSpec(FileStream::STypeCode(kinds.settingsKind)));
    // The caller gets the program partition back so that it can add to it, as the Lunder 3 does
    // with its categories.
    return programs;
}

} // namespace Orsk::Product
