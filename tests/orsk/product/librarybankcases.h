#pragma once

#include <initializer_list>
#include <vector>

namespace Orsk::Product {
class CProductBase;
}

namespace Sorvel::Test {

// One question to a model's GetLibraryBanks: the kind and instrument bank, then the result
// expected and the keys it appends to a list that already holds one key.
struct SLibraryBanksCase {
    int kind, bank;
    int result;
    std::vector<int> appended;
};

void ExpectLibraryBanks(const Orsk::Product::CProductBase& model,
                        std::initializer_list<SLibraryBanksCase> cases);

// The library-bank key of a (category, sub-category) pair: category low, sub-category high.
constexpr int LibraryKey(int category, int subCategory)
{
    return subCategory << 16 | category;
}

} // namespace Sorvel::Test
