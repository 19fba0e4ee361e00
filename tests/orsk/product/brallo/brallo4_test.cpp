/*
 * Checks the CBrallo4 model's labels, key ranges, file placement, archive answers and sample
 * conversion test. The models are built from one shared set of caps, and expectations sit in small
 * tables. The placement table goes through ExpectConversions, which calls the model's converter
 * once for each row. The last test encodes real sample files, since there the answer can depend on
 * a file's headers as well as its name.
 */
#include <gtest/gtest.h>

#include "orsk/codec/scategory.h"
#include "orsk/product/brallo/brallo4.h"
#include "orsk/product/sbundlesettings.h"
#include "orsk/product/spartition.h"
#include "tests/orsk/codec/codecjobs.h"
#include "tests/orsk/product/conversioncases.h"
#include "tests/support/scratchfolder.h"

using namespace Orsk::Product;
using namespace Sorvel::Test;
using Orsk::Codec::MakeCategoryCode;

namespace {

// The last value is the variant. Tests that want another one pass it to ApplyVariant.
const SCaps kCaps{46, 100, 30, 10, 0};

TEST(Brallo4, ProgramsAreLabelledByPagesOfEight)
{
    const CBrallo4 model(kCaps);
    const SPartition& program = model.GetPartition("Program");
    // Label and location relate by pages of eight: 399 / 8 + 1 = 50 and 399 % 8 + 1 = 8 give
    // "508". The page number has no fixed width, so labels can have two or three digits.
    for (const auto& [location, label] :
         {std::pair{0u, "11"}, {7u, "18"}, {8u, "21"}, {399u, "508"}}) {
        EXPECT_EQ(program.FormatLocation(location), label) << location;
    }
}

TEST(Brallo4, VariantsSetTheKeyboard)
{
    struct SCase {
        uint16_t variant;
        int result, lowest, highest;
    };
    // Variant 3 answers 5, yet its range is the wide one, 21 to 108.
    for (const SCase& c : {SCase{0, 0, 29, 101}, SCase{1, 0, 29, 101}, SCase{2, 0, 21, 108},
                           SCase{3, 5, 21, 108}}) {
        // A new model for each row keeps the range set by variant 2 from passing for the result of
        // variant 3.
        CBrallo4 model(kCaps);
        EXPECT_EQ(model.ApplyVariant(c.variant), c.result) << c.variant;
        EXPECT_EQ(model.GetLowestKey(), c.lowest) << c.variant;
        EXPECT_EQ(model.GetHighestKey(), c.highest) << c.variant;
    }
}

TEST(Brallo4, FilesPianosAndSamplesIntoTheirBanks)
{
    CBrallo4 model(kCaps);
    // Pianos keep their location and go to a bank chosen by the stored one: 14 and 15 to 4, 6 to
    // 1, 3 to 2, and 0, 8 and 16 to 5. A sample keeps its location only if it is already in the
    // right bank: category 12, 1 stays at 3/7, but coming from bank 4 it gets bank 3 and location
    // -1.
    ExpectConversions(model, {
                                 {"upno", kMBIN, 0, 14, 2, 0, 4, 2},
                                 {"upno", kUSP, 0, 15, 2, 0, 4, 2},
                                 {"upno", kMBIN, 0, 8, 2, 0, 5, 2},
                                 {"upno", kMBIN, 0, 0, 2, 0, 5, 2},
                                 {"upno", kMBIN, 0, 16, 2, 0, 5, 2},
                                 {"upno", kMBIN, 0, 6, 2, 0, 1, 2},
                                 {"upno", kMBIN, 0, 3, 2, 0, 2, 2},
                                 {"upno", kRaw, 0, 14, 2, 1, -7, -7},
                                 // Samples go to the bank of exactly their category.
                                 {"usmp", kMBIN, MakeCategoryCode(12, 1), 3, 7, 0, 3, 7},
                                 {"usmp", kMBIN, MakeCategoryCode(12, 1), 4, 7, 0, 3, -1},
                                 {"usmp", kMBIN, MakeCategoryCode(7, 0), 12, 7, 0, 25, -1},
                                 {"usmp", kMBIN, MakeCategoryCode(1, 0), 1, 2, 0, 1, 2},
                                 {"usmp", kUSP, MakeCategoryCode(12, 1), 3, 7, 1, -7, -7},
                                 {"ub4p", kMBIN, 0, 3, 7, 1, -7, -7},
                             });
}

TEST(Brallo4, BundlesArchivesAndLibraryBanks)
{
    CBrallo4 model(kCaps);
    EXPECT_TRUE(model.GetBundleSettings().set);
    EXPECT_EQ(model.GetBundleSettings().setDependencies, 0);
    EXPECT_TRUE(model.HasPartition("Piano Pedal"));
    EXPECT_FALSE(model.NeedsSampleConversion("/x/Pad.usmp4"));

    CScratchFolder archive;
    // The folder is empty and the model's content version was never set; version 0 is accepted and
    // 1 refused.
    EXPECT_EQ(model.CheckArchiveVersion(false, archive.GetPath(), 0), 0);
    EXPECT_EQ(model.CheckArchiveVersion(false, archive.GetPath(), 1), 1);

    std::vector<int> keys;
    // Bank 4 answers with 14 and 15, the stored banks whose pianos the converter puts into bank 4.
    // The vector is not cleared between calls, so the later ones must leave these keys in place.
    EXPECT_EQ(model.GetLibraryBanks(CProductBase::LIBRARY_KIND_OTHER, 4, keys), 0);
    EXPECT_EQ(model.GetLibraryBanks(CProductBase::LIBRARY_KIND_OTHER, 9, keys), 0);
    EXPECT_EQ(keys, (std::vector<int>{14, 15, -1}));
    EXPECT_EQ(model.GetLibraryBanks(CProductBase::LIBRARY_KIND_SAMPLE_LIBRARY, 26, keys), 1);
    EXPECT_EQ(model.GetLibraryBanks(static_cast<CProductBase::ELibraryKind>(2), 0, keys), 1);
    // The two calls that answered 1 added nothing to the three keys.
    EXPECT_EQ(keys.size(), 3u);
}

// The extension test is exact: only the headers of a file named as a convertible kind are read.
TEST(Brallo4, SampleConversionComparesTheExtensionExactly)
{
    const CBrallo4 model(kCaps);
    CScratchFolder folder;
    SSampleSet set = MakeSampleSet({{1, {SIGNAL_SINE, 14, 1, 300, false, 0, 0, 1}}});
    // Case counts, so "USMP" and "Usmp3" are both turned down, while "usmp3" is convertible for
    // this model.
    for (const auto& [name, expected] : {std::pair{"Pad.usmp", true}, {"Pad.USMP", false},
                                         {"Pad.Usmp3", false}, {"Pad.usmp3", true}}) {
        const wxString path = folder.Path(name);
        // Every name gets the same encoded samples, so differing answers can only come from the
        // name. If encoding failed, the answer below would prove nothing, hence the assertion.
        ASSERT_EQ(EncodeFile(Orsk::Codec::SCodecFormat(2, 0, 1, 0), path, set).results, std::vector<int>{0});
        EXPECT_EQ(model.NeedsSampleConversion(path), expected) << name;
    }
}

} // namespace
