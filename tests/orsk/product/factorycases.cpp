/*
 * Runs CFactory::Create for one set of caps and reports mismatches as non-fatal failures, so the
 * caller gets back whatever was created, possibly null.
 */
#include "tests/orsk/product/factorycases.h"

#include <gtest/gtest.h>

#include "orsk/product/factory.h"
#include "orsk/product/productbase.h"

namespace Sorvel::Test {

std::unique_ptr<Orsk::Product::CProductBase> ExpectCreated(const Orsk::Product::CFactory& factory,
                                                           const Orsk::Product::SCaps& caps,
                                                           int result, const std::type_info* model)
{
    SCOPED_TRACE(testing::Message() << "id " << caps.productId << " OS " << caps.osVersion
                                    << " build " << caps.osBuild << " protocol "
                                    << caps.fileTransferVersion << " variant " << caps.variant);
    std::unique_ptr<Orsk::Product::CProductBase> created;
    EXPECT_EQ(factory.Create(caps, created), result);
    if (model == nullptr) {
        EXPECT_EQ(created, nullptr);
    } else if (created == nullptr) {
        // Reported here because typeid on a dereferenced null pointer throws std::bad_typeid
        // instead of giving a class to compare.
        ADD_FAILURE() << "no model";
    } else {
        // Dereferenced so that typeid gives the object's own class, not CProductBase.
        EXPECT_EQ(typeid(*created), *model);
        EXPECT_EQ(created->GetCaps().productId, caps.productId);
    }
    return created;
}

} // namespace Sorvel::Test
