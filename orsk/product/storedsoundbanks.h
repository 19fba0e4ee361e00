#pragma once

#include <span>

#include "orsk/product/samplelibrarybanks.h"

// The converter steps (FileStream::IConvert) that the models with piano and sample
// libraries share: a sound file opened from a container gets the bank it belongs to on the
// connected model. Both answer 0 when they set the new place, 1 when the file is not theirs
// (then nothing is written).
namespace Orsk::Product {

struct STypeCode;

// Where a model puts the piano files of each stored bank.
struct SPianoBankMap {
    std::span<const int> banks; // indexed by stored bank
    int otherBank;              // for a stored bank past the list (or negative)

    int Map(int storedBank) const;
};

// A piano file in an MBIN or USP container goes to the piano bank of its stored bank and
// keeps its location.
int ConvertStoredPiano(const SPianoBankMap& pianoBanks, const STypeCode& type, int streamType,
                       int bank, int location, int* newBank, int* newLocation);

// A sample file in an MBIN container goes to the bank of its sound category; it keeps its
// location only when that bank is its stored one (otherwise it has none, -1).
int ConvertStoredSample(ESampleLibraryBanks sampleBanks, const STypeCode& type, int streamType,
                        int category, int bank, int location, int* newBank, int* newLocation);

} // namespace Orsk::Product
