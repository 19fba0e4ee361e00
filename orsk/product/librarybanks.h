#pragma once

#include <span>
#include <vector>

namespace Orsk::Product {

struct SRelatedLibraryBanks;

// The answer of CProductBase::GetLibraryBanks for a model whose online library banks follow
// its instrument banks: for the sample library the key of the bank's entry of the
// sample-library bank table (LIBRARY_BANKS_NONE past the table); for any other partition
// the keys pianoBanks[bank] (-1 past the table); LIBRARY_BANKS_NONE for every other kind.
// Appends to keys.
int AnswerLibraryBanks(int kind, int bank, std::vector<int>& keys,
                       std::span<const std::vector<int>> pianoBanks);

// The answer of CProductBase::GetRelatedLibraryBanks from a model's groups: key is in the
// table form; the related banks of the first group that has it as a member are appended as
// library-bank keys, in their order. Nothing for a key no group has.
void AppendRelatedLibraryBanks(std::span<const SRelatedLibraryBanks> groups, int key,
                               std::vector<int>& keys);

} // namespace Orsk::Product
