#pragma once

#include <initializer_list>
#include <ostream>

namespace Orsk::Product {
class CProductBase;
}

namespace Sorvel::Test {

constexpr int kRaw = 0;
constexpr int kMBIN = 1;
constexpr int kUSP = 2;

// One call of a model's converter: the file as stored, then the answer expected (a result
// other than 0 leaves both places at -7).
struct SConvertCase {
    const char* type;
    int streamType;
    int category;
    int bank, location;
    int result, newBank, newLocation;
};

// What a model's converter answers for one file as stored; places it leaves are -7.
struct SConverted {
    int result, bank, location;

    bool operator==(const SConverted&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SConverted& converted);

SConverted Convert(Orsk::Product::CProductBase& model, const char* type, int streamType,
                   int category, int bank, int location);

void ExpectConversions(Orsk::Product::CProductBase& model, std::initializer_list<SConvertCase> cases);

} // namespace Sorvel::Test
