/*
 * Gives piano and sample files from a container their bank on the connected model. Pianos are
 * placed by looking up the stored bank in a map, samples by searching for their sound category.
 * Each converter checks file type and container first, and writes the outputs only once both fit.
 */
#include "orsk/product/bank/storedsoundbanks.h"

#include <algorithm>

#include "orsk/codec/scategory.h"
#include "orsk/filestream/filetypes.h"
#include "orsk/filestream/ulvofilestreambase.h"

namespace Orsk::Product {

namespace {

using FileStream::CUlvoFileStreamBase;

constexpr int kConverted = 0;
constexpr int kNotConverted = 1;

} // namespace

int SPianoBankMap::Map(int storedBank) const
{
    // The sign is tested before the cast, so negative banks take otherBank. With
    // kOstraPianoBankMap, stored bank 4 gives 3 and 16 gives 5.
    return storedBank >= 0 && static_cast<size_t>(storedBank) < banks.size()
               ? banks[static_cast<size_t>(storedBank)]
               : otherBank;
}

int ConvertStoredPiano(const SPianoBankMap& pianoBanks, const FileStream::STypeCode& type, int streamType,
                       int bank, int location, int* newBank, int* newLocation)
{
    const FileStream::STypeCode pianoTypes[] = {FileStream::kTypePiano};
    return ConvertStoredPiano(pianoBanks, pianoTypes, type, streamType, bank, location, newBank,
                              newLocation);
}

int ConvertStoredPiano(const SPianoBankMap& pianoBanks, std::span<const FileStream::STypeCode> pianoTypes,
                       const FileStream::STypeCode& type, int streamType, int bank, int location, int* newBank,
                       int* newLocation)
{
    const bool piano = std::find(pianoTypes.begin(), pianoTypes.end(), type) != pianoTypes.end();
    // Both conditions must hold before anything is written, so on kNotConverted the caller's
    // values stay as they were.
    if (!piano || (streamType != CUlvoFileStreamBase::STREAM_MBIN &&
                   streamType != CUlvoFileStreamBase::STREAM_USP)) {
        return kNotConverted;
    }
    *newBank = pianoBanks.Map(bank);
    *newLocation = location;
    return kConverted;
}

int ConvertStoredSample(ESampleLibraryBanks sampleBanks, const FileStream::STypeCode& type, int streamType,
                        int category, int bank, int location, int* newBank, int* newLocation)
{
    // Unlike pianos, samples in a USP container are left alone.
    if (type != FileStream::kTypeSample || streamType != CUlvoFileStreamBase::STREAM_MBIN) {
        return kNotConverted;
    }
    // The category code is split because the bank search takes its two parts separately. Category
    // 12 with sub-category 1 finds bank 3: a file stored in bank 3 keeps its location, one from
    // bank 5 gets -1.
    const Codec::SCategory sound = Codec::SplitCategoryCode(category);
    *newBank = static_cast<int>(FindSampleLibraryBank(sound.category, sound.subCategory, sampleBanks));
    *newLocation = *newBank == bank ? location : -1;
    return kConverted;
}

} // namespace Orsk::Product
