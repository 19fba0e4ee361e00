#pragma once

#include <memory>
#include <span>

#include "orsk/filestream/iconvert.h"
#include "orsk/product/bank/storedsoundbanks.h"
#include "orsk/product/partition/scategorydef.h"
#include "orsk/product/partition/sstagekinds.h"
#include "orsk/product/productbase.h"

namespace Orsk::Product {

class SPartitionPiano;
class SPartitionProgram;
class SPartitionSampLib;

// What the stage pianos "Ulvo Ostra" and "Ulvo Ostra 2" share, and with them the later
// "Ulvo Lunder" generations: ten partitions in one order (pianos, pedal sounds, samples,
// programs that use both, live memories, settings and the instrument's native areas),
// unique file names, sample conversion of older sample formats and the converter that
// sorts stored piano files into the piano banks.
class COstraBase : public CProductBase, public FileStream::IConvert {
public:
    // What the models differ in.
    struct SLayout {
        SStageKinds kinds;
        int32_t programSlots; // sound slots per program
        std::span<const SCategoryDef> programCategories;
        SPianoBankMap pianoBanks; // the piano bank of each stored bank
    };

    COstraBase(const wxString& name, const SCaps& caps, std::unique_ptr<SPartitionPiano> piano,
               std::unique_ptr<SPartitionSampLib> sampleLibrary,
               std::unique_ptr<SPartitionProgram> program, const SLayout& layout);

    bool HasUniqueFileNames() const override;
    bool SupportsSampleConversion() const override;
    // Whether the file's extension (letter case counts) is one the sample library takes
    // after conversion.
    bool NeedsSampleConversion(const wxString& path) const override;
    FileStream::IConvert& GetConvert() override;

    // A piano file in a container lands in the piano bank of its stored bank, at its stored
    // location; nothing else is converted.
    int Convert(const FileStream::STypeCode& type, int streamType, int category, int bank, int location,
                int* newBank, int* newLocation) override;

private:
    SPartitionSampLib* m_sampleLibrary;
    SPianoBankMap m_pianoBanks;
};

} // namespace Orsk::Product
