/*
 * Adds the sound partitions in a fixed order, taking over the piano and sample libraries and
 * returning plain pointers to them, and serves as its own converter.
 */
#include "orsk/product/brallostagebase.h"

#include "orsk/product/checkoldpedalsounds.h"
#include "orsk/product/spartitionnative.h"
#include "orsk/product/spartitionpedal.h"
#include "orsk/product/spartitionsamplib.h"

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
    // These pointers must be read before the std::move calls below, which hand the unique_ptrs
    // over.
    SSoundPartitions sounds{piano.get(), sampleLibrary.get()};
    AddNewPartition<SPartitionNative>("Piano (Native)");
    AddPartition(std::move(piano));
    AddNewPartition<SPartitionNative>("Pedal (Native)");
    // Without pedal sounds the pedal's native area is still added above.
    if (withPedal) {
        SPartition& pedal = AddNewPartition<SPartitionPedal>();
        pedal.GetChecks().Insert(0, CCheckOldPedalSounds());
    }
    AddNewPartition<SPartitionNative>("Samp Lib (Native)");
    AddPartition(std::move(sampleLibrary));
    return sounds;
}

} // namespace Orsk::Product
