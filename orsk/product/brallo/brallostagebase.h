#pragma once

#include <memory>

#include "orsk/filestream/iconvert.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"

namespace Orsk::Product {

class SPartitionSampLib;

// What the stage keyboards "Ulvo Brallo 2", "Ulvo Brallo 3" and "Ulvo Brallo 4" share: the
// sound partitions they list first (pianos, pedal sounds, samples, each beside the
// instrument's native area) and their converter.
class CBralloStageBase : public CProductBase, public FileStream::IConvert {
public:
    FileStream::IConvert& GetConvert() override;

protected:
    struct SSoundPartitions {
        SPartition* piano;
        SPartitionSampLib* sampleLibrary;
    };

    CBralloStageBase(const wxString& name, const SCaps& caps);

    // Adds "Piano (Native)", the piano library, "Pedal (Native)", the "Piano Pedal" sounds
    // (with the old-pedal-sound check first) when withPedal, "Samp Lib (Native)" and the
    // sample library, in this order.
    SSoundPartitions AddSoundPartitions(std::unique_ptr<SPartition> piano, bool withPedal,
                                        std::unique_ptr<SPartitionSampLib> sampleLibrary);
    // The bank layout of a program: two slots lettered A and B, the first a piano, the
    // second a sample; and of a synth preset: one slot, a sample.
    static SPartition::SLayout ProgramSlots(const SSoundPartitions& sounds);
    static SPartition::SLayout SynthSlots(const SSoundPartitions& sounds);
};

} // namespace Orsk::Product
