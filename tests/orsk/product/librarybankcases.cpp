/*
 * Runs a table of library-bank questions against one model and compares both the result code and
 * the list of keys. The list holds 99 beforehand, so clearing it counts as a failure.
 */
#include "tests/orsk/product/librarybankcases.h"

#include <gtest/gtest.h>

#include "orsk/product/productbase.h"

namespace Sorvel::Test {

void ExpectLibraryBanks(const Orsk::Product::CProductBase& model,
                        std::initializer_list<SLibraryBanksCase> cases)
{
    for (const SLibraryBanksCase& c : cases) {
        SCOPED_TRACE(testing::Message() << model.GetName() << ": kind " << c.kind << " bank "
                                        << c.bank);
        // The answer is appended: what the list held stays.
        std::vector<int> keys = {99};
        // The rows hold plain integers so that they can also ask for kinds the model refuses.
        EXPECT_EQ(model.GetLibraryBanks(static_cast<Orsk::Product::CProductBase::ELibraryKind>(c.kind), c.bank, keys), c.result);
        std::vector<int> expected = {99};
        expected.insert(expected.end(), c.appended.begin(), c.appended.end());
        EXPECT_EQ(keys, expected);
    }
}

} // namespace Sorvel::Test
