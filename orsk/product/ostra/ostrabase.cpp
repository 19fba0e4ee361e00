/*
 * Assembles the ten partitions of the Ostra family and answers the questions its models have in
 * common. The constructor takes ownership of the model's pianos, samples and programs and keeps a
 * plain pointer to the sample library, which later tells whether a file is convertible. GetConvert
 * hands out the product itself, so a caller reaches the Convert override of the actual model.
 */
#include "orsk/product/ostra/ostrabase.h"

#include "orsk/product/check/checkoldpedalsounds.h"
#include "orsk/product/partition/spartitionlive.h"
#include "orsk/product/partition/spartitionnative.h"
#include "orsk/product/partition/spartitionpedal.h"
#include "orsk/product/partition/spartitionpiano.h"
#include "orsk/product/partition/spartitionprogram.h"
#include "orsk/product/partition/spartitionsamplib.h"
#include "orsk/product/partition/spartitionsettings.h"

namespace Orsk::Product {

// The sample library pointer is taken in the initialiser list, before the body moves the library
// away; afterwards only m_sampleLibrary may be used to reach it.
COstraBase::COstraBase(const wxString& name, const SCaps& caps,
                       std::unique_ptr<SPartitionPiano> piano,
                       std::unique_ptr<SPartitionSampLib> sampleLibrary,
                       std::unique_ptr<SPartitionProgram> program, const SLayout& layout)
    : CProductBase(name, caps), m_sampleLibrary(sampleLibrary.get()), m_pianoBanks(layout.pianoBanks)
{
    AddNewPartition<SPartitionNative>("Piano (Native)");
    SPartition& pianos = AddPartition(std::move(piano));
    AddNewPartition<SPartitionNative>("Pedal (Native)");
    SPartition& pedal = AddNewPartition<SPartitionPedal>();
    // Position 0 puts this check ahead of those the pedal partition already has.
    pedal.GetChecks().Insert(0, CCheckOldPedalSounds());
    AddNewPartition<SPartitionNative>("Samp Lib (Native)");
    AddPartition(std::move(sampleLibrary));

    SPartition::SLayout slots;
    // Programs use pianos and samples, so both partitions must exist before the slot layout can
    // refer to them.
    slots.dependency1 = &pianos;
    slots.dependency2 = m_sampleLibrary;
    slots.slotCount = layout.programSlots;
    slots.mode = SPartition::LAYOUT_MODE_PER_PARTITION;
    slots.slotNoun = "Slot";
    slots.labelStyle = SPartition::LABELS_LETTERS;
    // Bank layout and categories are set while program still owns the partition; after the move
    // below it must not be dereferenced.
    program->SetBankLayout({true, "Program Bundle", layout.kinds.programBundleKind}, slots);
    AddCategories(*program, layout.programCategories);
    AddPartition(std::move(program));

    AddNewPartition<SPartitionLive>(CFileSpec(FileStream::STypeCode(layout.kinds.liveKind)));
    AddNewPartition<SPartitionSettings>("Settings", CFileSpec(FileStream::STypeCode(layout.kinds.settingsKind)));
    AddNewPartition<SPartitionNative>("E2P FFS");
}

bool COstraBase::HasUniqueFileNames() const
{
    return true;
}

bool COstraBase::SupportsSampleConversion() const
{
    return true;
}

bool COstraBase::NeedsSampleConversion(const wxString& path) const
{
    return m_sampleLibrary->GetKinds().IsConvertibleFile(path);
}

FileStream::IConvert& COstraBase::GetConvert()
{
    return *this;
}

// The category plays no part in sorting pianos, hence the unnamed parameter. The stored bank is
// looked up in the model's own m_pianoBanks, so models differ here by table and not by code.
int COstraBase::Convert(const FileStream::STypeCode& type, int streamType, int, int bank, int location,
                        int* newBank, int* newLocation)
{
    return ConvertStoredPiano(m_pianoBanks, type, streamType, bank, location, newBank, newLocation);
}

} // namespace Orsk::Product
