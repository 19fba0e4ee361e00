#pragma once

#include <memory>

#include "orsk/filestream/iconvert.h"
#include "orsk/product/bank/librarybanklists.h"
#include "orsk/product/bank/storedsoundbanks.h"
#include "orsk/product/partition/sstagekinds.h"
#include "orsk/product/productbase.h"

namespace Orsk::Product {

class SPartitionPiano;
class SPartitionProgram;
class SPartitionSampLib;

// What the first stage piano generations "Ulvo Lunder" to "Ulvo Lunder 3" share: a piano
// file saved by another model lands in this model's piano banks when it is opened, and the
// instrument's banks answer the sound-library banks of the model's lists.
class CLunderBase : public CProductBase, public FileStream::IConvert {
public:
    CLunderBase(const wxString& name, const SCaps& caps, const SPianoBankMap& pianoBanks,
                EPianoLibraryLists pianoLists);

    ELibraryBanksResult GetLibraryBanks(ELibraryKind kind, int bank, std::vector<int>& keys) const override;
    FileStream::IConvert& GetConvert() override;

    // A piano file in a container goes to the piano bank of its stored bank, at its stored
    // location; nothing else is converted.
    int Convert(const FileStream::STypeCode& type, int streamType, int category, int bank, int location,
                int* newBank, int* newLocation) override;

protected:
    // The partitions of the generations with pedal sounds and samples, in their order:
    // pianos, pedal sounds, samples, programs that use a piano and a sample, live memories
    // and settings. The program's categories are shown, never set.
    SPartition& AddStagePartitions(std::unique_ptr<SPartitionPiano> piano,
                                   std::unique_ptr<SPartitionSampLib> sampleLibrary,
                                   std::unique_ptr<SPartitionProgram> program,
                                   const SStageKinds& kinds);

private:
    SPianoBankMap m_pianoBanks;
    EPianoLibraryLists m_pianoLists;
};

} // namespace Orsk::Product
