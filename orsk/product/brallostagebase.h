#pragma once

#include <memory>
#include <span>
#include <vector>

#include "orsk/filestream/iconvert.h"
#include "orsk/product/productbase.h"

namespace Orsk::Product {

class SPartitionSampLib;

// What the stage keyboards "Ulvo Brallo 2", "Ulvo Brallo 3" and "Ulvo Brallo 4" share: the
// sound partitions they list first (pianos, pedal sounds, samples, each beside the
// instrument's native area), the piano converter that sorts stored piano files into the
// piano banks by a table, and the library banks of the online sound library.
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

    // A "upno" file in an MBIN or USP container goes to pianoBanks[stored bank], or to
    // otherBank for a stored bank past the table, at its stored location; 0 then, else 1.
    static int ConvertPiano(const STypeCode& type, int streamType, int bank, int location,
                            std::span<const int> pianoBanks, int otherBank, int* newBank,
                            int* newLocation);

    // The library banks of an instrument bank: for the sample library the bank's entry of
    // the sample-library bank table, for any other partition pianoBanks[bank] (or -1 past
    // the table). Appends to keys; LIBRARY_BANKS_NONE for a sample bank past the table and
    // for other kinds.
    static int AnswerLibraryBanks(int kind, int bank, std::vector<int>& keys,
                                  std::span<const std::vector<int>> pianoBanks);
};

} // namespace Orsk::Product
