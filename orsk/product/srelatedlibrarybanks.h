#pragma once

#include <cstdint>
#include <vector>

namespace Orsk::Product {

// Library banks the sound library shows together: a bank of members brings the related
// banks along. Both lists hold (category, sub-category) pairs in the table form of the
// sample-library bank table (LibraryBankEntry).
struct SRelatedLibraryBanks {
    std::vector<uint32_t> members;
    std::vector<uint32_t> related;
};

// A (category, sub-category) pair in the table form: category in the high 16 bits.
constexpr uint32_t LibraryBankEntry(uint32_t category, uint32_t subCategory)
{
    return category << 16 | subCategory;
}

} // namespace Orsk::Product
