#pragma once

#include "orsk/product/pianobankconvert.h"
#include "orsk/product/productbase.h"

namespace Orsk::Product {

// What the first generation of the "Ulvo Brallo" and "Ulvo Brallo EX" shares in every OS
// range: pianos in the instrument's native area, a piano library of "upno" and "usp" files
// whose six locations the instrument numbers in its own order, programs and synth
// programs, a converter that sorts stored piano files into the piano banks, and the piano
// library banks. The classes of the OS ranges differ in the piano files they take.
class CBralloBase : public CProductBase, public CPianoBankConvert {
public:
    int GetLibraryBanks(int kind, int bank, std::vector<int>& keys) const override;
    FileStream::IConvert& GetConvert() override;

protected:
    // The converter sorts files of the two types.
    CBralloBase(const wxString& name, const SCaps& caps, const STypeCode& pianoType,
                const STypeCode& otherPianoType);

    // Whether pianos take four locations.
    void SetMultiLocationPianos(bool multiLocation);

private:
    SPartition* m_piano;
};

} // namespace Orsk::Product
