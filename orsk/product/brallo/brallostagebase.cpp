#include "orsk/product/brallo/brallostagebase.h"

#include "orsk/product/check/checkoldpedalsounds.h"
#include "orsk/product/partition/spartitionnative.h"
#include "orsk/product/partition/spartitionpedal.h"
#include "orsk/product/partition/spartitionsamplib.h"

namespace Orsk::Product {

CBralloStageBase::CBralloStageBase(const wxString& name, const SCaps& caps)
    : CProductBase(name, caps)
{
}

FileStream::IConvert& CBralloStageBase::GetConvert()
{
    return *this;
}

CBralloStageBase::SSoundPartitions CBralloStageBase::AddSoundPartitions(
    std::unique_ptr<SPartition> piano, bool withPedal,
    std::unique_ptr<SPartitionSampLib> sampleLibrary)
{
    SSoundPartitions sounds{piano.get(), sampleLibrary.get()};
    AddNewPartition<SPartitionNative>("Piano (Native)");
    AddPartition(std::move(piano));
    AddNewPartition<SPartitionNative>("Pedal (Native)");
    if (withPedal) {
        SPartition& pedal = AddNewPartition<SPartitionPedal>();
        pedal.GetChecks().Insert(0, CCheckOldPedalSounds());
    }
    AddNewPartition<SPartitionNative>("Samp Lib (Native)");
    AddPartition(std::move(sampleLibrary));
    return sounds;
}

} // namespace Orsk::Product
