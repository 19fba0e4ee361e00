/*
 * Runs one stored file through a model's converter and compares result, bank and location in a
 * single step, so a failing row shows all three values together.
 */
#include "tests/orsk/product/conversioncases.h"

#include <gtest/gtest.h>

#include "orsk/filestream/iconvert.h"
#include "orsk/filestream/stypecode.h"
#include "orsk/product/productbase.h"

namespace Sorvel::Test {

// Lets GoogleTest print a mismatch as, for example, "0 -> 5/3" instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const SConverted& converted)
{
    return out << converted.result << " -> " << converted.bank << "/" << converted.location;
}

SConverted Convert(Orsk::Product::CProductBase& model, const char* type, int streamType,
                   int category, int bank, int location)
{
    // The places start at -7, so one that the converter did not write stays recognisable; -1 would
    // not do, as converters give it as a location.
    SConverted converted{0, -7, -7};
    converted.result = model.GetConvert().Convert(Orsk::FileStream::STypeCode(type), streamType, category,
                                                  bank, location, &converted.bank, &converted.location);
    return converted;
}

void ExpectConversions(Orsk::Product::CProductBase& model, std::initializer_list<SConvertCase> cases)
{
    for (const SConvertCase& c : cases) {
        // Names the row in the failure output, since all rows fail at the same line.
        SCOPED_TRACE(testing::Message() << model.GetName() << ": " << c.type << " in " << c.streamType
                                        << " at " << c.bank << "/" << c.location << " category "
                                        << c.category);
        EXPECT_EQ(Convert(model, c.type, c.streamType, c.category, c.bank, c.location),
                  (SConverted{c.result, c.newBank, c.newLocation}));
    }
}

} // namespace Sorvel::Test
