/*
 * Checks how the OS version and build choose one of three sample library layouts in Dremo 2, and
 * what follows from that choice: the partitions, their flags, and the bank and location an opened
 * sample gets. Three fixed sets of caps stand for the layouts, and the conversion cases run
 * against a model of each. The bank lookup is also tested directly, without a model. A last test
 * checks answers of CQuin, above all which archive versions it takes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "orsk/codec/scategory.h"
#include "orsk/filestream/iconvert.h"
#include "orsk/product/dremo2.h"
#include "orsk/product/quin.h"
#include "orsk/product/samplelibrarybanks.h"
#include "orsk/product/spartition.h"
#include "orsk/product/stypecode.h"

using namespace Orsk::Product;
using Orsk::Codec::MakeCategoryCode;

namespace {

// Stream types as passed to Convert. In the cases below, only a "usmp" file in kMBIN is given a
// place, and only by the two banked layouts.
constexpr int kRaw = 0;
constexpr int kMBIN = 1;
constexpr int kUSP = 2;

// One set of caps for each layout: build 374 is the last unsorted one of OS 84, build 400 lies in
// the 24 bank range of 375 to 443, and OS 100 is past both.
const SCaps kUnsortedCaps{44, 84, 374, 8, 0};
const SCaps k24BanksCaps{44, 84, 400, 8, 0};
const SCaps k26BanksCaps{44, 100, 520, 8, 0};

TEST(Dremo2, SampleConfigurationFollowsTheOs)
{
    // The pairs sit on both sides of each switch: 374 and 375, then 443 and 444. OS 85 gets 26
    // banks despite its low build, since the OS counts before the build. 0xEFFFFFFF must compare
    // as unsigned; as a signed number it would be negative and fall to the unsorted layout.
    struct SCase {
        uint32_t os, build;
        CDremo2::ESampleConfiguration configuration;
    } const cases[] = {
        {84, 374, CDremo2::SAMPLES_UNSORTED}, {84, 375, CDremo2::SAMPLES_24_BANKS},
        {84, 443, CDremo2::SAMPLES_24_BANKS}, {84, 444, CDremo2::SAMPLES_26_BANKS},
        {85, 100, CDremo2::SAMPLES_26_BANKS}, {0, 0, CDremo2::SAMPLES_UNSORTED},
        {0xEFFFFFFF, 0xEFFFFFFF, CDremo2::SAMPLES_26_BANKS},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "OS " << c.os << " build " << c.build);
        EXPECT_EQ(CDremo2::GetSampleConfiguration(c.os, c.build), c.configuration);
        const CDremo2 model({44, c.os, c.build, 8, 0});
        EXPECT_EQ(model.GetSampleConfiguration(), c.configuration);
        const bool unsorted = c.configuration == CDremo2::SAMPLES_UNSORTED;
        // The seventh partition of the unsorted layout is "Transient". The two flags below are
        // opposites: categories can be set only where they do not decide the bank.
        EXPECT_EQ(model.GetPartitionMap().size(), unsorted ? 7u : 6u);
        EXPECT_EQ(model.HasPartition("Transient"), unsorted);
        EXPECT_EQ(model.GetPartition("Samp Lib").GetFlags().categoryBanks, !unsorted);
        EXPECT_EQ(model.GetPartition("Samp Lib").GetFlags().categoriesSettable, unsorted);
    }
}

// The return value of one Convert call with the bank and location it left behind, so that a single
// comparison covers all three.
struct SPlace {
    int result, bank, location;

    bool operator==(const SPlace&) const = default;
};

// Lets a failed comparison print as "0 -> 23/-1" instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const SPlace& place)
{
    return out << place.result << " -> " << place.bank << "/" << place.location;
}

TEST(Dremo2, OpenedSamplesLandInTheBanksOfTheConfiguration)
{
    // The location survives only if the file already lies in the bank its category maps to;
    // otherwise it becomes -1. Category (15, 3) at 22/5 keeps 22/5 with 24 banks, but with 26
    // banks its bank is 24, giving 24/-1. Categories without a bank go to the last one, 23 or 25.
    struct SCase {
        const char* type;
        int streamType, category, bank, location;
        SPlace unsorted, banks24, banks26;
    } const cases[] = {
        // No Wind banks among 24: Wind lands with the undefined sounds.
        {"usmp", kMBIN, MakeCategoryCode(18, 1), 23, 5, {1, -7, -7}, {0, 23, 5}, {0, 23, 5}},
        {"usmp", kMBIN, MakeCategoryCode(18, 2), 0, 5, {1, -7, -7}, {0, 23, -1}, {0, 22, -1}},
        {"usmp", kMBIN, MakeCategoryCode(15, 3), 22, 5, {1, -7, -7}, {0, 22, 5}, {0, 24, -1}},
        {"usmp", kMBIN, MakeCategoryCode(12, 1), 3, 5, {1, -7, -7}, {0, 3, 5}, {0, 3, 5}},
        {"usmp", kMBIN, MakeCategoryCode(10, 2), 3, 5, {1, -7, -7}, {0, 23, -1}, {0, 25, -1}},
        {"usmp", kMBIN, -1, 3, 5, {1, -7, -7}, {0, 23, -1}, {0, 25, -1}},
        {"usmp", kUSP, MakeCategoryCode(12, 1), 0, 5, {1, -7, -7}, {1, -7, -7}, {1, -7, -7}},
        {"usmp", kRaw, MakeCategoryCode(12, 1), 0, 5, {1, -7, -7}, {1, -7, -7}, {1, -7, -7}},
        {"upno", kMBIN, 0, 1, 5, {1, -7, -7}, {1, -7, -7}, {1, -7, -7}},
    };
    CDremo2 unsorted(kUnsortedCaps);
    CDremo2 banks24(k24BanksCaps);
    CDremo2 banks26(k26BanksCaps);
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " in " << c.streamType << " category " << c.category
                                        << " at " << c.bank);
        const std::pair<CDremo2*, SPlace> expectations[] = {
            {&unsorted, c.unsorted}, {&banks24, c.banks24}, {&banks26, c.banks26}};
        for (const auto& [model, expected] : expectations) {
            // No placement in the cases yields -7, so finding it afterwards shows that a call
            // returning 1 wrote neither output.
            SPlace place{0, -7, -7};
            place.result = model->GetConvert().Convert(STypeCode(c.type), c.streamType, c.category,
                                                       c.bank, c.location, &place.bank, &place.location);
            EXPECT_EQ(place, expected) << "configuration " << model->GetSampleConfiguration();
        }
    }
}

TEST(Dremo2, TheTwentyFourBanksLackOnlyTheWindBanks)
{
    const auto table = GetSampleLibraryBankTable();
    // Each entry packs two category numbers, the first in the high 16 bits: 0x000C0001 would be
    // looked up as 12 and 1. The loop ends at 22 because the numbering of the two layouts parts
    // there.
    for (unsigned bank = 0; bank < 22; ++bank) {
        EXPECT_EQ(FindSampleLibraryBank(static_cast<int>(table[bank] >> 16),
                                        static_cast<int>(table[bank] & 0xFFFF), SAMPLE_BANKS_24),
                  bank);
    }
    // Without the Wind banks the later ones move up, so 15 is found at 22. Category 18 then falls
    // to 23, the same bank as the undefined pair (0, 0), while the default layout finds it at 22.
    EXPECT_EQ(FindSampleLibraryBank(15, -1, SAMPLE_BANKS_24), 22u);
    EXPECT_EQ(FindSampleLibraryBank(0, 0, SAMPLE_BANKS_24), 23u);
    EXPECT_EQ(FindSampleLibraryBank(18, -1, SAMPLE_BANKS_24), 23u);
    EXPECT_EQ(FindSampleLibraryBank(18, -1), 22u);
}

TEST(Dremo2, ModelAnswers)
{
    const CDremo2 model(k26BanksCaps);
    EXPECT_TRUE(model.HasUniqueFileNames());
    EXPECT_TRUE(model.SupportsSampleConversion());
    EXPECT_TRUE(model.HasRequiredOSBuild());
    EXPECT_TRUE(model.NeedsSampleConversion("/samples/pad.usmp"));
    // The extension must match exactly, in case and in length.
    EXPECT_FALSE(model.NeedsSampleConversion("/samples/pad.USMP"));
    EXPECT_FALSE(model.NeedsSampleConversion("/samples/pad.usmp3"));
    EXPECT_EQ(model.GetPartition("Program").FormatLocation(9), "2:5");

    std::vector<int> keys = {99};
    // The 99 put in beforehand must survive: an answer of LIBRARY_BANKS_NONE leaves the caller's
    // list alone.
    EXPECT_EQ(model.GetLibraryBanks(CProductBase::LIBRARY_KIND_OTHER, 0, keys),
              CProductBase::LIBRARY_BANKS_NONE);
    EXPECT_EQ(keys, std::vector<int>{99});

    // The unsorted library keeps its kind's settings and a "Transient" partition whose
    // contents nothing checks.
    const CDremo2 unsorted(kUnsortedCaps);
    const SPartition& transient = unsorted.GetPartition("Transient");
    EXPECT_TRUE(transient.GetChecks().IsEmpty());
    EXPECT_EQ(transient.CheckTypeAndVersion(STypeCode("usmp"), 0xFFFFFFFF), SPartition::CHECK_ACCEPTED);
    EXPECT_EQ(transient.CheckExtension("usmp3"), SPartition::CHECK_ACCEPTED);
}

TEST(VarroA1, ModelAnswers)
{
    CQuin model({37, 134, 180, 8, 0});
    // Locations count from zero and are shown from one, without the "2:5" form that Dremo 2 gives
    // for the same 9.
    EXPECT_EQ(model.GetPartition("Performance").FormatLocation(9), "10");
    EXPECT_EQ(model.GetPartition("Program").FormatLocation(9), "10");
    EXPECT_TRUE(model.GetPartition("Program").CanSetCategory());
    EXPECT_FALSE(model.HasRequiredOSBuild());
    EXPECT_FALSE(model.SupportsSampleConversion());
    EXPECT_EQ(model.CheckArchiveVersion(true, "/nowhere", 1), CProductBase::ARCHIVE_ACCEPTED);
    EXPECT_EQ(model.CheckArchiveVersion(true, "/nowhere", -1), CProductBase::ARCHIVE_ACCEPTED);
    EXPECT_EQ(model.CheckArchiveVersion(false, "/nowhere", 1), CProductBase::ARCHIVE_ACCEPTED);
    // Read before the refusal below, which replaces this text with its own message. For a bundle,
    // versions 1 and -1 pass and 2 does not.
    EXPECT_EQ(model.GetLastError(), "Success");
    EXPECT_EQ(model.CheckArchiveVersion(true, "/nowhere", 2), CProductBase::ARCHIVE_REFUSED);
    EXPECT_TRUE(model.GetLastError().StartsWith("The bundle you have selected"));
}

} // namespace
