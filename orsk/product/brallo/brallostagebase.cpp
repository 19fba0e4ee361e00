/*
 * Adds the sound partitions of the stage keyboards and describes the slots that depend on them.
 * AddSoundPartitions hands back plain pointers to the piano and sample libraries, and ProgramSlots
 * and SynthSlots take that same struct, so the partitions have to be added before a layout can be
 * built.
 */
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

SPartition::SLayout CBralloStageBase::ProgramSlots(const SSoundPartitions& sounds)
{
    return {.dependency1 = sounds.piano, .dependency2 = sounds.sampleLibrary, .slotCount = 2,
            .mode = SPartition::LAYOUT_MODE_PER_PARTITION, .slotNoun = "Slot", .labelStyle = SPartition::LABELS_LETTERS};
}

SPartition::SLayout CBralloStageBase::SynthSlots(const SSoundPartitions& sounds)
{
    // A synth preset depends on the sample library alone, so sounds.piano goes unused and
    // dependency2 keeps its default.
    return {.dependency1 = sounds.sampleLibrary, .slotCount = 1, .mode = SPartition::LAYOUT_MODE_COMBINED,
            .slotNoun = "Slot", .labelStyle = SPartition::LABELS_LETTERS};
}

CBralloStageBase::SSoundPartitions CBralloStageBase::AddSoundPartitions(
    std::unique_ptr<SPartition> piano, bool withPedal,
    std::unique_ptr<SPartitionSampLib> sampleLibrary)
{
    // The addresses are taken first because the moves below give the partitions away, after which
    // the two unique_ptrs can't be relied on to hold them.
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
