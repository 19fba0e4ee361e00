/*
 * Checks which sample names call for conversion, the size estimated for the result, the codec
 * format chosen and the creator recorded. NeedsSampleConversion and EstimateConvertedSize take no
 * product argument: their answers depend on the one last given to SelectProduct, so a selection
 * has to come before them. ConversionFormatFor is handed the current product, fetched anew after
 * each selection, while CreatorOf works from its arguments alone.
 */
#include <gtest/gtest.h>

#include "orsk/filemanager/util/soundtransfer/sampleconversion.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"

using namespace Orsk::FileManager::Util;
using Orsk::Product::SCaps;

namespace {

// The model families by what their sample library takes: only "usmp3" (converting "usmp"),
// only "usmp4" (converting "usmp" and "usmp3"), and no sample library at all.
const SCaps kTakesFormat3{38, 250, 1, 10, 0};
const SCaps kTakesFormat4{46, 100, 1, 10, 0};
const SCaps kNoSampleLibrary{36, 100, 1, 10, 0};

} // namespace

TEST(SampleConversion, ByExtensionOnlyFormat3SamplesForAFormat4LibraryNeedIt)
{
    struct SCase {
        SCaps caps;
        const char* name;
        bool needs;
    };
    // Only the last path component counts: a folder ending in "usmp4" does not hide the "usmp3" of
    // the file inside it.
    const SCase cases[] = {
        {kTakesFormat4, "Strings.usmp3", true},
        {kTakesFormat4, "dir.usmp4/Strings.usmp3", true},
        {kTakesFormat4, "Strings.usmp4", false},
        {kTakesFormat4, "Strings.usmp", false},  // by extension, only "usmp3" counts
        {kTakesFormat4, "Strings", false},
        {kTakesFormat3, "Strings.usmp3", false},
        {kNoSampleLibrary, "Strings.usmp3", false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(wxString::Format("%d %s", c.caps.productId, c.name));
        // Fatal on failure, since the checks below would otherwise run against the product of the
        // previous case.
        ASSERT_EQ(Orsk::Product::SelectProduct(c.caps), 0);
        EXPECT_EQ(NeedsSampleConversion(c.name), c.needs);
        // 250 * 1.01 = 252.5, truncated.
        EXPECT_EQ(EstimateConvertedSize(c.name, 250), c.needs ? 252 : 250);
    }
    // Sizes beyond 32 bits stay exact.
    ASSERT_EQ(Orsk::Product::SelectProduct(kTakesFormat4), 0);
    // Both the size and its estimate exceed 2^32 (4,294,967,296), so a 32-bit step anywhere in the
    // calculation would show here.
    EXPECT_EQ(EstimateConvertedSize("a.usmp3", 5'000'000'000), 5'050'000'000);
    EXPECT_EQ(EstimateConvertedSize("a.usmp3", 0), 0);
}

TEST(SampleConversion, TheFormatFollowsWhatTheSampleLibraryTakes)
{
    const Orsk::Codec::SEncoderInfo creator = CreatorOf("Sorvel", 1418);
    ASSERT_EQ(Orsk::Product::SelectProduct(kTakesFormat3), 0);
    EXPECT_EQ(ConversionFormatFor(*Orsk::Product::GetProduct(), creator).format, Orsk::Codec::SCodecFormat(3, 0, 2, 12));
    ASSERT_EQ(Orsk::Product::SelectProduct(kTakesFormat4), 0);
    const auto format4 = ConversionFormatFor(*Orsk::Product::GetProduct(), creator);
    EXPECT_EQ(format4.format, Orsk::Codec::SCodecFormat(4, 0, 2, 5));
    // The creator passed in comes back unchanged beside the format.
    EXPECT_EQ(format4.encoderInfo, creator);
    // A model with no sample library takes neither: format 4.
    ASSERT_EQ(Orsk::Product::SelectProduct(SCaps{36, 100, 1, 10, 0}), 0);
    EXPECT_EQ(ConversionFormatFor(*Orsk::Product::GetProduct(), creator).format, Orsk::Codec::SCodecFormat(4, 0, 2, 5));
}

TEST(SampleConversion, TheCreatorIsKnownByTheApplicationsName)
{
    // The name is matched with its case: "sorvel" gets the same 4 as an empty name, not the 3 of
    // "Sorvel".
    const std::pair<const char*, int> cases[] = {{"Sorvel", 3}, {"Kelmor", 2}, {"Dravina", 1}, {"sorvel", 4}, {"", 4}};
    for (const auto& [name, kind] : cases) {
        const Orsk::Codec::SEncoderInfo info = CreatorOf(name, 914);
        EXPECT_EQ(info.m_appKind, kind) << name;
        EXPECT_EQ(info.m_appVersion, 914) << name;
    }
}
