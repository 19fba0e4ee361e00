#include "tests/orsk/product/conversioncases.h"

#include <gtest/gtest.h>

#include "orsk/filestream/iconvert.h"
#include "orsk/product/productbase.h"
#include "orsk/product/stypecode.h"

namespace Sorvel::Test {

void ExpectConversions(Orsk::Product::CProductBase& model, std::initializer_list<SConvertCase> cases)
{
    for (const SConvertCase& c : cases) {
        SCOPED_TRACE(testing::Message() << model.GetName() << ": " << c.type << " in " << c.streamType
                                        << " at " << c.bank << "/" << c.location << " category "
                                        << c.category);
        int bank = -7;
        int location = -7;
        EXPECT_EQ(model.GetConvert().Convert(Orsk::Product::STypeCode(c.type), c.streamType,
                                             c.category, c.bank, c.location, &bank, &location),
                  c.result);
        EXPECT_EQ(bank, c.newBank);
        EXPECT_EQ(location, c.newLocation);
    }
}

} // namespace Sorvel::Test
