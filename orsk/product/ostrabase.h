#pragma once

#include <array>
#include <memory>
#include <span>

#include "orsk/product/pianobankconvert.h"
#include "orsk/product/productbase.h"
#include "orsk/product/scategorydef.h"

namespace Orsk::Product {

class SPartitionProgram;
class SPartitionSampLib;

// What the stage pianos "Ulvo Ostra" and "Ulvo Ostra 2" share, and the "Ulvo Fennik 6"
// with them: ten partitions in one order (pianos, pedal sounds, samples, programs that use
// both, live memories, settings and the instrument's native areas), unique file names,
// sample conversion of older sample formats and a converter that sorts stored piano files
// into the piano banks.
class COstraBase : public CProductBase, public CPianoBankConvert {
public:
    // Where both Ostra models sort stored piano files; stored banks from 16 on go to the last.
    static constexpr std::array<int, 16> kOstraPianoBankTable = {5, 0, 2, 2, 3, 0, 1, 3,
                                                                5, 5, 5, 5, 5, 5, 4, 4};
    static constexpr CPianoBankConvert::STable kOstraPianoBanks = {kOstraPianoBankTable, 5};

    // The program categories of the Ostra, also those of the Fennik 6.
    static constexpr SCategoryDef kOstraProgramCategories[] = {
        {0},  {1},  {27}, {30}, {4},  {5},  {21}, {28}, {6},  {7},           {8},
        {10}, {11}, {12}, {22}, {13}, {2},  {14}, {17}, {23, "EPiano1"}, {24, "EPiano2"},
    };

    // What the models differ in.
    struct SLayout {
        const char* programBundleKind; // bundle extension of the programs
        int32_t programSlots;          // sound slots per program
        const char* liveKind;
        const char* settingsKind;
        std::span<const SCategoryDef> programCategories;
        CPianoBankConvert::STable pianoBanks;
    };

    COstraBase(const wxString& name, const SCaps& caps, std::unique_ptr<SPartition> piano,
               std::unique_ptr<SPartitionSampLib> sampleLibrary,
               std::unique_ptr<SPartitionProgram> program, const SLayout& layout);

    bool HasUniqueFileNames() const override;
    bool SupportsSampleConversion() const override;
    // Whether the file's extension (letter case counts) is one the sample library takes
    // after conversion.
    bool NeedsSampleConversion(const wxString& path) const override;
    FileStream::IConvert& GetConvert() override;

protected:
    // A sample library of format 3 that takes "usmp" samples after conversion.
    static std::unique_ptr<SPartitionSampLib> MakeFormat3SampleLibrary();

private:
    SPartitionSampLib* m_sampleLibrary;
};

} // namespace Orsk::Product
