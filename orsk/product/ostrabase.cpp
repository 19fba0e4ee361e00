#include "orsk/product/ostrabase.h"

#include "orsk/product/checkoldpedalsounds.h"
#include "orsk/product/spartitionlive.h"
#include "orsk/product/spartitionnative.h"
#include "orsk/product/spartitionpedal.h"
#include "orsk/product/spartitionprogram.h"
#include "orsk/product/spartitionsamplibv3.h"
#include "orsk/product/spartitionsettings.h"

namespace Orsk::Product {

COstraBase::COstraBase(const wxString& name, const SCaps& caps, std::unique_ptr<SPartition> piano,
                       std::unique_ptr<SPartitionSampLib> sampleLibrary,
                       std::unique_ptr<SPartitionProgram> program, const SLayout& layout)
    : CProductBase(name, caps), CPianoBankConvert(layout.pianoBanks),
      m_sampleLibrary(sampleLibrary.get())
{
    AddNewPartition<SPartitionNative>("Piano (Native)");
    SPartition& pianos = AddPartition(std::move(piano));
    AddNewPartition<SPartitionNative>("Pedal (Native)");
    SPartition& pedal = AddNewPartition<SPartitionPedal>();
    pedal.GetChecks().Insert(0, CCheckOldPedalSounds());
    AddNewPartition<SPartitionNative>("Samp Lib (Native)");
    AddPartition(std::move(sampleLibrary));

    SPartition::SLayout slots;
    slots.dependency1 = &pianos;
    slots.dependency2 = m_sampleLibrary;
    slots.slotCount = layout.programSlots;
    slots.mode = 2;
    slots.slotNoun = "Slot";
    slots.labelStyle = 1;
    program->SetBankLayout({true, "Program Bundle", layout.programBundleKind}, slots);
    AddCategories(*program, layout.programCategories);
    AddPartition(std::move(program));

    AddNewPartition<SPartitionLive>(CFileSpec(STypeCode(layout.liveKind)));
    AddNewPartition<SPartitionSettings>("Settings", CFileSpec(STypeCode(layout.settingsKind)));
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
    return m_sampleLibrary->IsConvertibleFile(path);
}

std::unique_ptr<SPartitionSampLib> COstraBase::MakeFormat3SampleLibrary()
{
    auto samples = std::make_unique<SPartitionSampLibV3>();
    samples->AddConvertibleSampleKind();
    return samples;
}

FileStream::IConvert& COstraBase::GetConvert()
{
    return *this;
}

} // namespace Orsk::Product
