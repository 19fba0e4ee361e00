#pragma once

#include <array>
#include <span>

#include "orsk/filestream/stypecode.h"
#include "orsk/product/bank/samplelibrarybanks.h"

// The converter steps (FileStream::IConvert) that the models with piano and sample
// libraries share: a sound file opened from a container gets the bank it belongs to on the
// connected model. Both answer 0 when they set the new place, 1 when the file is not theirs
// (then nothing is written).
namespace Orsk::Product {

// Where a model puts the piano files of each stored bank.
struct SPianoBankMap {
    std::span<const int> banks; // indexed by stored bank
    int otherBank;              // for a stored bank past the list (or negative)

    int Map(int storedBank) const;
};

// How the Ostra models, and the later models that follow them, sort stored piano banks:
// stored banks 0, 8 to 13 and from 16 on go to the last piano bank.
inline constexpr std::array<int, 16> kOstraPianoBanks = {5, 0, 2, 2, 3, 0, 1, 3, 5, 5, 5, 5, 5, 5, 4, 4};
inline constexpr SPianoBankMap kOstraPianoBankMap = {kOstraPianoBanks, 5};

// How the Fennik 6 and the Lunder 4 sort them: stored banks 0, 8 to 14 and from 16 on go to
// piano bank 4.
inline constexpr std::array<int, 16> kFennik6PianoBanks = {4, 0, 2, 2, 3, 0, 1, 3,
                                                           4, 4, 4, 4, 4, 4, 4, 5};
inline constexpr SPianoBankMap kFennik6PianoBankMap = {kFennik6PianoBanks, 4};

// A piano file in an MBIN or USP container goes to the piano bank of its stored bank and
// keeps its location.
int ConvertStoredPiano(const SPianoBankMap& pianoBanks, const FileStream::STypeCode& type, int streamType,
                       int bank, int location, int* newBank, int* newLocation);
// The same for a model whose piano files come in other types: a file of one of pianoTypes.
int ConvertStoredPiano(const SPianoBankMap& pianoBanks, std::span<const FileStream::STypeCode> pianoTypes,
                       const FileStream::STypeCode& type, int streamType, int bank, int location, int* newBank,
                       int* newLocation);

// A sample file in an MBIN container goes to the bank of its sound category; it keeps its
// location only when that bank is its stored one (otherwise it has none, -1).
int ConvertStoredSample(ESampleLibraryBanks sampleBanks, const FileStream::STypeCode& type, int streamType,
                        int category, int bank, int location, int* newBank, int* newLocation);

} // namespace Orsk::Product
