/*
 * Checks how the Ostra and Ostra 2 models place stored files into banks, which library banks they
 * name for an instrument bank, and how they answer on OS build, key range, sample conversion and
 * archive version. Tables of inputs and expected answers drive most tests, with shared helpers
 * running the conversion and library bank rows. The two bank directions mirror each other: a file
 * from a library bank should land in the instrument bank that lists it. Sample format decisions
 * are tested first with a fixed format number, then with files encoded to a scratch folder.
 */
#include <gtest/gtest.h>

#include <memory>

#include "orsk/codec/scategory.h"
#include "orsk/filestream/iconvert.h"
#include "orsk/filestream/stypecode.h"
#include "orsk/product/bank/samplelibrarybanks.h"
#include "orsk/product/ostra/ostra.h"
#include "orsk/product/ostra/ostra2.h"
#include "tests/orsk/codec/codecjobs.h"
#include "tests/orsk/product/conversioncases.h"
#include "tests/orsk/product/librarybankcases.h"
#include "tests/support/scratchfolder.h"

using namespace Orsk::Product;
using Orsk::Codec::MakeCategoryCode;
using namespace Sorvel::Test;

namespace {

// Build 231 on OS 150 meets the minimum that the ModelAnswers test expects of the Ostra, so this
// model counts as up to date.
const SCaps kOstraCaps{43, 150, 231, 8, 0};
const SCaps kOstra2Caps{56, 100, 12, 10, 0};

// Stands in for the codec's reading of a sample container's headers.
class COstra2WithFormat : public COstra2 {
public:
    explicit COstra2WithFormat(unsigned format) : COstra2(kOstra2Caps), m_format(format) {}
    // Mutable because PeekSampleFormat is const and still has to count its calls.
    mutable int m_peeks = 0;

protected:
    // The path is ignored, so any difference between two file names comes from the caller's own
    // check of the extension.
    unsigned PeekSampleFormat(const wxString&) const override
    {
        ++m_peeks;
        return m_format;
    }

private:
    unsigned m_format;
};

TEST(Ostra, SortsStoredPianoFilesIntoThePianoBanks)
{
    COstra ostra(kOstraCaps);
    COstra2 ostra2(kOstra2Caps);
    // The casts give both pointers one type, without which the braced list could not be deduced.
    // Both models must satisfy the same piano rows.
    for (CProductBase* model : {static_cast<CProductBase*>(&ostra), static_cast<CProductBase*>(&ostra2)}) {
        // The banks follow the piano lists in LibraryBanksOfInstrumentBanks read backwards: bank 3
        // lists 4 and 7, so a file from 7 goes to bank 3 and keeps its position 4. Bank 9 is in no
        // list and falls to bank 5, as does -1. Refused rows expect result 1 and -7 twice, a
        // number no accepted row uses.
        ExpectConversions(*model, {
                                      {"upno", kMBIN, 0, 7, 4, 0, 3, 4},
                                      {"upno", kMBIN, 0, 0, 4, 0, 5, 4},
                                      {"upno", kMBIN, 0, 9, 4, 0, 5, 4},
                                      {"upno", kUSP, 0, 1, 2, 0, 0, 2},
                                      {"upno", kUSP, 0, 5, 2, 0, 0, 2},
                                      {"upno", kMBIN, 0, 6, 1, 0, 1, 1},
                                      {"upno", kMBIN, 0, 3, 1, 0, 2, 1},
                                      {"upno", kMBIN, 0, 15, 1, 0, 4, 1},
                                      {"upno", kMBIN, 0, 16, 1, 0, 5, 1},
                                      {"upno", kMBIN, 0, -1, -1, 0, 5, -1},
                                      {"upno", kRaw, 0, 7, 4, 1, -7, -7},
                                      {"updl", kMBIN, 0, 7, 4, 1, -7, -7},
                                  });
    }
    // Samples are the Ostra 2's only.
    ExpectConversions(ostra, {{"usmp", kMBIN, MakeCategoryCode(10, 4), 0, 3, 1, -7, -7}});
}

TEST(Ostra2, SortsStoredSamplesIntoTheirCategoryBanks)
{
    COstra2 model(kOstra2Caps);
    // A sample keeps its position only if it already sits in its category's bank. Category 10/4
    // belongs to bank 19: coming from bank 0 the position 3 becomes -1, coming from bank 19 it
    // stays 3. Category 10/2 has no bank of its own and goes to 25.
    ExpectConversions(model, {
                                 {"usmp", kMBIN, MakeCategoryCode(10, 4), 0, 3, 0, 19, -1},
                                 {"usmp", kMBIN, MakeCategoryCode(10, 4), 19, 3, 0, 19, 3},
                                 {"usmp", kMBIN, MakeCategoryCode(10, 2), 0, 3, 0, 25, -1},
                                 {"usmp", kMBIN, MakeCategoryCode(7, 3), 12, 8, 0, 12, 8},
                                 {"usmp", kMBIN, -1, 25, 8, 0, 25, 8},
                                 {"usmp", kUSP, MakeCategoryCode(10, 4), 0, 3, 1, -7, -7},
                                 {"usmp", kRaw, MakeCategoryCode(10, 4), 0, 3, 1, -7, -7},
                             });
}

TEST(SampleLibraryBanks, TableAndReverseLookup)
{
    const auto table = GetSampleLibraryBankTable();
    EXPECT_EQ(table[0], 3u << 16);
    // An entry holds the category in the upper 16 bits and the subcategory in the lower 16. The
    // library key swaps the halves, so 12/2 becomes 2 << 16 | 12.
    EXPECT_EQ(table[2], 12u << 16 | 2);
    EXPECT_EQ(table[12], 7u << 16 | 1);
    EXPECT_EQ(table[25], 0u);
    EXPECT_EQ(ToLibraryBankKey(table[2]), 2 << 16 | 12);

    // Every bank is found from its own table entry.
    for (unsigned bank = 0; bank < kSampleLibraryBankCount; ++bank) {
        // This round trip also means that no two banks may share an entry, since the lookup could
        // return only one of them.
        EXPECT_EQ(FindSampleLibraryBank(static_cast<int>(table[bank] >> 16),
                                        static_cast<int>(table[bank] & 0xFFFF)),
                  bank);
    }
    // Subcategories are not treated alike: 7/3 and 7/0 both reach bank 12, whose entry is 7/1,
    // while 12/5 misses bank 2 and ends in 25. A subcategory of -1 still finds a bank, 18 for
    // category 10 and 2 for category 12. Unknown categories end in 25.
    struct SCase {
        int category, subCategory;
        unsigned bank;
    } const cases[] = {
        {10, 4, 19}, {10, 2, 25}, {10, -1, 18}, {7, 3, 12}, {7, 0, 12}, {12, 5, 25},
        {12, -1, 2}, {3, 9, 0},   {19, 0, 25},  {-1, 0, 25}, {0, 7, 25},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(FindSampleLibraryBank(c.category, c.subCategory), c.bank)
            << c.category << "/" << c.subCategory;
    }
}

TEST(Ostra2, LibraryBanksOfInstrumentBanks)
{
    const COstra2 model(kOstra2Caps);
    // Out-of-range banks differ by kind. For samples, banks 26 and -1 give result 1 and no keys;
    // for pianos, banks 6 and -1 give result 0 with the single key -1. Kind 2 is refused outright.
    ExpectLibraryBanks(model, {
                                  {1, 2, 0, {LibraryKey(12, 2)}},
                                  {1, 12, 0, {LibraryKey(7, 1)}},
                                  {1, 25, 0, {0}},
                                  {1, 26, 1, {}},
                                  {1, -1, 1, {}},
                                  {0, 0, 0, {5, 1}},
                                  {0, 1, 0, {6}},
                                  {0, 2, 0, {3, 2}},
                                  {0, 3, 0, {4, 7}},
                                  {0, 4, 0, {14, 15}},
                                  {0, 5, 0, {16, 8, 0}},
                                  {0, 6, 0, {-1}},
                                  {0, -1, 0, {-1}},
                                  {2, 0, 1, {}},
                              });

    std::vector<int> keys = {99};
    // The Ostra answers the sample question with success and -1 in place of the 99, where the
    // Ostra 2 would give a real key for bank 2.
    EXPECT_EQ(COstra(kOstraCaps).GetLibraryBanks(CProductBase::LIBRARY_KIND_SAMPLE_LIBRARY, 2, keys), 0);
    EXPECT_EQ(keys, std::vector<int>{-1});
}

TEST(Ostra, ModelAnswers)
{
    // Both numbers count: build 230 is too low on OS 150, and build 900 does not make up for OS
    // 108.
    struct SBuild {
        uint32_t os, build;
        bool required;
    } const builds[] = {{150, 230, false}, {150, 231, true}, {109, 231, true}, {108, 900, false}};
    for (const SBuild& b : builds) {
        EXPECT_EQ(COstra({43, b.os, b.build, 8, 0}).HasRequiredOSBuild(), b.required)
            << b.os << " build " << b.build;
    }
    EXPECT_TRUE(COstra2({56, 0, 0, 10, 0}).HasRequiredOSBuild());

    // Only variant 1 of the Ostra 2 narrows the range, to 28-100 or 73 keys; the other rows give
    // 21-108, or 88 keys. A variant answered with 5 still sets that full range.
    struct SVariant {
        bool second;
        uint16_t variant;
        int result, lowest, highest;
    } const variants[] = {
        {false, 0, 0, 21, 108}, {false, 1, 5, 21, 108}, {true, 0, 0, 21, 108},
        {true, 1, 0, 28, 100},  {true, 2, 5, 21, 108},
    };
    for (const SVariant& v : variants) {
        SCOPED_TRACE(testing::Message() << "second " << v.second << " variant " << v.variant);
        // Each row needs a fresh model, because the lowest key is 0 only until ApplyVariant has
        // run.
        std::unique_ptr<CProductBase> model;
        if (v.second) {
            model = std::make_unique<COstra2>(kOstra2Caps);
        } else {
            model = std::make_unique<COstra>(kOstraCaps);
        }
        EXPECT_EQ(model->GetLowestKey(), 0);
        EXPECT_EQ(model->ApplyVariant(v.variant), v.result);
        EXPECT_EQ(model->GetLowestKey(), v.lowest);
        EXPECT_EQ(model->GetHighestKey(), v.highest);
        EXPECT_TRUE(model->HasUniqueFileNames());
        EXPECT_TRUE(model->SupportsSampleConversion());
    }
}

TEST(Ostra, SampleConversionOfOlderSampleFormats)
{
    const COstra ostra(kOstraCaps);
    EXPECT_TRUE(ostra.NeedsSampleConversion("/samples/strings.usmp"));
    EXPECT_FALSE(ostra.NeedsSampleConversion("/samples/strings.usmp3"));
    // The extension is compared with case, so "USMP" does not count as "usmp".
    EXPECT_FALSE(ostra.NeedsSampleConversion("/samples/strings.USMP"));
    EXPECT_FALSE(ostra.NeedsSampleConversion("/samples/strings"));

    for (unsigned format : {1u, 2u, 3u, 4u}) {
        const COstra2WithFormat sample(format);
        EXPECT_TRUE(sample.NeedsSampleConversion("/samples/strings.usmp3")) << format;
        EXPECT_TRUE(sample.NeedsSampleConversion("/samples/strings.usmp")) << format;
    }
    // Formats 0 and 5 lie just outside the convertible range of 1 to 4, so the extension alone is
    // not enough.
    for (unsigned format : {0u, 5u}) {
        const COstra2WithFormat other(format);
        EXPECT_FALSE(other.NeedsSampleConversion("/samples/strings.usmp3")) << format;
    }
    // The headers are read only for a kind taken after conversion.
    const COstra2WithFormat current(4);
    EXPECT_FALSE(current.NeedsSampleConversion("/samples/strings.usmp4"));
    EXPECT_FALSE(current.NeedsSampleConversion("/samples/strings.Usmp3"));
    EXPECT_EQ(current.m_peeks, 0);
}

// The model reads a real file's headers through the codec.
TEST(Ostra, SampleConversionReadsTheFilesHeaders)
{
    Sorvel::Test::CScratchFolder folder;
    const COstra2 ostra2(kOstra2Caps);
    for (const Orsk::Codec::SCodecFormat& format :
         {Orsk::Codec::SCodecFormat(2, 0, 1, 0), Orsk::Codec::SCodecFormat(3, 0, 2, 12)}) {
        const wxString path = folder.Path(format.variant == 2 ? "strings.usmp" : "strings.usmp3");
        Sorvel::Test::SSampleSet set =
            Sorvel::Test::MakeSampleSet({{1, {SIGNAL_SINE, 14, 1, 300, false, 0, 0, 1}}});
        // An assertion stops the test here, since without an encoded file the next check would say
        // nothing about reading headers.
        ASSERT_EQ(Sorvel::Test::EncodeFile(format, path, set).results, std::vector<int>{0});
        EXPECT_TRUE(ostra2.NeedsSampleConversion(path)) << path;
    }
    // A fitting extension on a file that is plain text, or on a path that does not exist, gives a
    // plain false.
    EXPECT_FALSE(ostra2.NeedsSampleConversion(folder.Write("text.usmp3", "no sample file")));
    EXPECT_FALSE(ostra2.NeedsSampleConversion(folder.Path("missing.usmp3")));
}

TEST(Ostra, ArchiveChecks)
{
    COstra ostra(kOstraCaps);
    // The Ostra takes archive version 0 and refuses 1, leaving an error text behind. The Ostra 2
    // takes version 7 with either flag, and its last error stays "Success".
    EXPECT_EQ(ostra.CheckArchiveVersion(false, "/nowhere", 0), CProductBase::ARCHIVE_ACCEPTED);
    EXPECT_EQ(ostra.CheckArchiveVersion(false, "/nowhere", 1), CProductBase::ARCHIVE_REFUSED);
    EXPECT_NE(ostra.GetLastError(), "Success");

    COstra2 ostra2(kOstra2Caps);
    EXPECT_EQ(ostra2.CheckArchiveVersion(false, "/nowhere", 7), CProductBase::ARCHIVE_ACCEPTED);
    EXPECT_EQ(ostra2.CheckArchiveVersion(true, "/nowhere", 7), CProductBase::ARCHIVE_ACCEPTED);
    EXPECT_EQ(ostra2.GetLastError(), "Success");
}

} // namespace
