#pragma once

#include <array>

#include "orsk/filestream/iconvert.h"
#include "orsk/filestream/stypecode.h"
#include "orsk/product/productbase.h"

namespace Orsk::Product {

// What the first generation of the "Ulvo Brallo" and "Ulvo Brallo EX" shares in every OS
// range: pianos in the instrument's native area, a piano library of "upno" and "usp" files
// whose six locations the instrument numbers in its own order, programs and synth
// programs, a converter that sorts stored piano files into the piano banks, and the piano
// library banks. The classes of the OS ranges differ in the piano files they take.
class CBralloBase : public CProductBase, public FileStream::IConvert {
public:
    ELibraryBanksResult GetLibraryBanks(ELibraryKind kind, int bank, std::vector<int>& keys) const override;
    FileStream::IConvert& GetConvert() override;

    // A piano file of either type in a container goes to the piano bank of its stored bank,
    // at its stored location; nothing else is converted.
    int Convert(const FileStream::STypeCode& type, int streamType, int category, int bank, int location,
                int* newBank, int* newLocation) override;

protected:
    // The converter sorts files of the two types.
    CBralloBase(const wxString& name, const SCaps& caps, const FileStream::STypeCode& pianoType,
                const FileStream::STypeCode& otherPianoType);

    // Whether pianos take four locations.
    void SetMultiLocationPianos(bool multiLocation);

private:
    SPartition* m_piano;
    std::array<FileStream::STypeCode, 2> m_pianoTypes;
};

} // namespace Orsk::Product
