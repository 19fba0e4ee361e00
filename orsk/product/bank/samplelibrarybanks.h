#pragma once

#include <cstdint>
#include <span>

// The banks of a sample library sorted by sound category: 26 banks, one per sound category
// or (category, sub-category) pair. The same pair appears in two forms: a table entry holds
// the category in its high 16 bits and the sub-category in its low 16 bits; a library-bank
// key, as the models hand them to the librarian, holds the category in its low 16 bits and
// the sub-category in its high 16 bits.
namespace Orsk::Product {

inline constexpr unsigned kSampleLibraryBankCount = 26;

// The table entries, indexed by bank.
std::span<const uint32_t, kSampleLibraryBankCount> GetSampleLibraryBankTable();

// A table entry as a library-bank key.
constexpr int ToLibraryBankKey(uint32_t entry)
{
    return static_cast<int>(((entry & 0xFFFFu) << 16) | (entry >> 16));
}

// The two bank sets of category-sorted sample libraries: the 26 banks of the table, and
// the 24 of instruments that have no Wind banks (the table without its two Wind banks).
enum ESampleLibraryBanks : int {
    SAMPLE_BANKS_26 = 0,
    SAMPLE_BANKS_24 = 1,
};

// The bank that holds samples of a category and sub-category (-1: any). A bank without
// sub-categories takes every sub-category of its category; a pair that no bank takes goes
// to the last bank (category 0, undefined).
unsigned FindSampleLibraryBank(int category, int subCategory,
                               ESampleLibraryBanks banks = SAMPLE_BANKS_26);

} // namespace Orsk::Product
