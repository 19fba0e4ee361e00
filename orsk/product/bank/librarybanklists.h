#pragma once

#include <span>
#include <vector>

#include "orsk/product/productbase.h"

// The sound-library banks that belong to an instrument's banks, as the models with piano
// libraries and category-sorted sample libraries answer CProductBase::GetLibraryBanks and
// GetRelatedLibraryBanks. Several models share one set of lists; the sets are named after
// the model that introduced them. Keys are library-bank keys (category in the low 16 bits,
// sub-category in the high 16 bits, -1 for no particular bank).
namespace Orsk::Product {

// The piano library banks of each piano bank of the instrument.
enum EPianoLibraryLists : int {
    PIANO_LISTS_NONE = 0, // the model has no piano lists
    PIANO_LISTS_LUNDER,
    PIANO_LISTS_FENNIK5,
    PIANO_LISTS_FENNIK6,
    PIANO_LISTS_OSTRA2,
    PIANO_LISTS_BRALLO,
    PIANO_LISTS_FENNIK3,
    PIANO_LISTS_FENNIK4, // also the Fennik 3 HP's
};

// Appends without clearing. The sample library (LIBRARY_KIND_SAMPLE_LIBRARY) answers the key
// of the bank's entry of the sample-library bank table, nothing for a bank outside it. Other
// partitions answer the bank's piano list, -1 for a bank past the lists, and nothing with
// PIANO_LISTS_NONE. Other kinds: nothing.
CProductBase::ELibraryBanksResult AppendLibraryBanks(EPianoLibraryLists lists, CProductBase::ELibraryKind kind,
                                                     int bank, std::vector<int>& keys);
// The same over a model's own piano lists (indexed by instrument bank); empty lists answer
// nothing for other partitions.
CProductBase::ELibraryBanksResult AppendLibraryBanks(std::span<const std::vector<int>> pianoLists,
                                                     CProductBase::ELibraryKind kind, int bank,
                                                     std::vector<int>& keys);

// The related banks of a bank code (category in the high 16 bits, sub-category in the low
// 16): Brass and Wind banks of one sub-category go together.
void AppendBrassWindPairs(int code, std::vector<int>& keys);
// The same: the Synth banks 0, 4 and 7 go together, and Synth 3 goes with Bass.
void AppendSynthBassGroups(int code, std::vector<int>& keys);

} // namespace Orsk::Product
