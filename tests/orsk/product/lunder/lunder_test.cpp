/*
 * Pins down how the six Lunder generations differ: partition classes by OS, the banks that pianos
 * and samples are sorted into, program labels, key ranges, sample conversion and the check of a
 * backup before a restore. The tests walk tables whose rows hold a model built from an SCaps;
 * EveryGeneration supplies one of each where a rule is compared across them. CWithSampleFormat
 * replaces the reading of sample headers, so conversion can be tested without files, while the
 * backup test works on real scratch folders.
 */
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <vector>

#include "orsk/codec/scategory.h"
#include "orsk/product/lunder/lunder.h"
#include "orsk/product/lunder/lunder2.h"
#include "orsk/product/lunder/lunder3.h"
#include "orsk/product/lunder/lunder4.h"
#include "orsk/product/lunder/lunder5.h"
#include "orsk/product/lunder/lunder6.h"
#include "orsk/product/partition/spartitionpianov5.h"
#include "orsk/product/partition/spartitionpianov6.h"
#include "orsk/product/partition/spartitionsamplibv1.h"
#include "orsk/product/partition/spartitionsamplibv2.h"
#include "orsk/product/spartition.h"
#include "tests/orsk/product/conversioncases.h"
#include "tests/support/scratchfolder.h"

using namespace Orsk::Product;
using Orsk::Codec::MakeCategoryCode;
using namespace Sorvel::Test;

namespace {

// The order is product id, OS version, OS build, file transfer version and variant. Tests about an
// OS limit write out their own values instead of using these.
const SCaps kLunderCaps{32, 148, 310, 6, 0};
const SCaps kLunder2Caps{34, 120, 240, 7, 0};
const SCaps kLunder3Caps{40, 123, 410, 8, 0};
const SCaps kLunder4Caps{42, 250, 300, 8, 0};
const SCaps kLunder5Caps{45, 100, 60, 10, 0};
const SCaps kLunder6Caps{57, 100, 20, 10, 0};

using CModels = std::vector<std::shared_ptr<CProductBase>>;

// Builds new models on each call, so a test may change one without affecting another test. Some
// callers pick generations out by GetName, not by position.
CModels EveryGeneration()
{
    return {std::make_shared<CLunder>(kLunderCaps),   std::make_shared<CLunder2>(kLunder2Caps),
            std::make_shared<CLunder3>(kLunder3Caps), std::make_shared<CLunder4>(kLunder4Caps),
            std::make_shared<CLunder5>(kLunder5Caps), std::make_shared<CLunder6>(kLunder6Caps)};
}

// Stands in for the codec's reading of a sample container's headers.
template <class TModel>
class CWithSampleFormat : public TModel {
public:
    // The capabilities go straight to the real model, so the rest of its behaviour stays that of
    // TModel; the format is the one answer that is replaced.
    CWithSampleFormat(const SCaps& caps, unsigned format) : TModel(caps), m_format(format) {}

protected:
    // Ignores the path, so the file need not exist. The override works because the model asks for
    // the format through this virtual method.
    unsigned PeekSampleFormat(const wxString&) const override { return m_format; }

private:
    unsigned m_format;
};

// The Lunder 2 switches its sample library at OS 117 with build 222, and needs both: 130 with
// build 100 stays on V1. The piano partition goes by OS version alone, from 123 on the Lunder 3
// and from 103 on the Lunder 4. The Lunder 5 has the V6 class even at OS 0.
TEST(Lunder, PartitionKindsFollowTheOs)
{
    struct SCase {
        const char* what;
        std::shared_ptr<CProductBase> model;
        const char* partition;
        const std::type_info& kind;
    } const cases[] = {
        {"Lunder 2, OS 1.17 build 221", std::make_shared<CLunder2>(SCaps{34, 117, 221, 7, 0}), "Samp Lib",
         typeid(SPartitionSampLibV1)},
        {"Lunder 2, OS 1.17 build 222", std::make_shared<CLunder2>(SCaps{34, 117, 222, 7, 0}), "Samp Lib",
         typeid(SPartitionSampLibV2)},
        {"Lunder 2, OS 1.30 build 100", std::make_shared<CLunder2>(SCaps{34, 130, 100, 7, 0}), "Samp Lib",
         typeid(SPartitionSampLibV1)},
        {"Lunder 2, OS 1.16 build 900", std::make_shared<CLunder2>(SCaps{34, 116, 900, 7, 0}), "Samp Lib",
         typeid(SPartitionSampLibV1)},
        {"Lunder 3, OS 1.22", std::make_shared<CLunder3>(SCaps{40, 122, 900, 8, 0}), "Piano",
         typeid(SPartitionPianoV5)},
        {"Lunder 3, OS 1.23", std::make_shared<CLunder3>(SCaps{40, 123, 1, 8, 0}), "Piano",
         typeid(SPartitionPianoV6)},
        {"Lunder 3, OS 0.50", std::make_shared<CLunder3>(SCaps{40, 50, 1, 8, 0}), "Samp Lib",
         typeid(SPartitionSampLibV2)},
        {"Lunder 4, OS 1.02", std::make_shared<CLunder4>(SCaps{42, 102, 900, 8, 0}), "Piano",
         typeid(SPartitionPianoV5)},
        {"Lunder 4, OS 1.03", std::make_shared<CLunder4>(SCaps{42, 103, 1, 8, 0}), "Piano",
         typeid(SPartitionPianoV6)},
        {"Lunder 5, OS 0", std::make_shared<CLunder5>(SCaps{45, 0, 0, 10, 0}), "Piano",
         typeid(SPartitionPianoV6)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // GetPartition returns a reference to the base type, and typeid gives the class of the
        // actual object behind it. The comparison is exact, so a class derived from the expected
        // one would not pass.
        EXPECT_EQ(typeid(c.model->GetPartition(c.partition)), c.kind);
    }
}

// The position in a row's list is the stored bank and the value is the bank it lands in. On the
// Lunder 2 stored bank 5 goes to bank 0 and stored bank 7 to bank 5. The common value towards the
// end is the model's bank for stored banks without an entry.
TEST(Lunder, PianoFilesLandInThePianoBanks)
{
    struct SCase {
        std::shared_ptr<CProductBase> model;
        std::vector<int> banks; // the bank of stored banks 0 to 16
        int negative;           // of stored bank -1
    } const cases[] = {
        {std::make_shared<CLunder>(kLunderCaps), {3, 3, 2, 2, 4, 0, 1, 5, 3, 3, 3, 3, 3, 3, 3, 3, 3}, 3},
        {std::make_shared<CLunder2>(kLunder2Caps), {3, 0, 2, 3, 4, 0, 1, 5, 3, 3, 3, 3, 3, 3, 3, 3, 3}, 3},
        {std::make_shared<CLunder3>(kLunder3Caps), {3, 0, 2, 2, 4, 0, 1, 5, 3, 3, 3, 3, 3, 3, 3, 3, 3}, 3},
        {std::make_shared<CLunder4>(kLunder4Caps), {4, 0, 2, 2, 3, 0, 1, 3, 4, 4, 4, 4, 4, 4, 4, 5, 4}, 4},
        {std::make_shared<CLunder5>(kLunder5Caps), {5, 0, 2, 2, 3, 0, 1, 3, 5, 5, 5, 5, 5, 5, 4, 4, 5}, 5},
        {std::make_shared<CLunder6>(kLunder6Caps), {5, 0, 2, 2, 3, 0, 1, 3, 5, 5, 5, 5, 5, 5, 4, 4, 5}, 5},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.model->GetName());
        // The loop runs as far as the list is long, so a longer row tests more stored banks
        // without a change here. Location 9 must come back unchanged.
        for (int bank = 0; bank < static_cast<int>(c.banks.size()); ++bank) {
            const SConverted expected{0, c.banks[static_cast<size_t>(bank)], 9};
            EXPECT_EQ(Convert(*c.model, "upno", kMBIN, 0, bank, 9), expected) << "stored bank " << bank;
        }
        // Stored bank -1 falls into the same bank as other stored banks without an entry, and
        // location -1 is passed on.
        EXPECT_EQ(Convert(*c.model, "upno", kUSP, 0, -1, -1), (SConverted{0, c.negative, -1}));
        // A piano file stored as a raw instrument file keeps its place; so does any other kind.
        EXPECT_EQ(Convert(*c.model, "upno", kRaw, 0, 1, 9), (SConverted{1, -7, -7}));
        EXPECT_EQ(Convert(*c.model, "updl", kMBIN, 0, 1, 9), (SConverted{1, -7, -7}));
        // Container type 3 is refused as well, so a piano file alone is not enough; the container
        // has to be one that gets sorted.
        EXPECT_EQ(Convert(*c.model, "upno", 3, 0, 1, 9), (SConverted{1, -7, -7}));
    }
}

// The Lunder 5 and 6 place a sample by its category. If it is already in the right bank it keeps
// its location; if it has to move, the location becomes -1, since the old one belonged to another
// bank.
TEST(Lunder, SamplesLandInTheirCategoryBanksFromTheFifthGeneration)
{
    const int choir = MakeCategoryCode(11, 0);
    // A choir sample belongs in bank 4: stored at bank 4, location 7, it stays, and stored in bank
    // 3 it gets bank 4 and location -1. Categories without a bank, such as 40 << 16 and -1, go to
    // bank 25. The last two rows show that other containers are not sorted.
    struct SCase {
        int streamType, category, bank, location;
        SConverted place;
    } const cases[] = {
        {kMBIN, choir, 4, 7, {0, 4, 7}},
        {kMBIN, choir, 3, 7, {0, 4, -1}},
        {kMBIN, MakeCategoryCode(12, 1), 0, 7, {0, 3, -1}},
        {kMBIN, MakeCategoryCode(12, 2), 2, 7, {0, 2, 7}},
        {kMBIN, MakeCategoryCode(12, 5), 0, 7, {0, 25, -1}},
        {kMBIN, 40 << 16, 25, 7, {0, 25, 7}},
        {kMBIN, -1, 0, 7, {0, 25, -1}},
        {kUSP, choir, 3, 7, {1, -7, -7}},
        {kRaw, choir, 3, 7, {1, -7, -7}},
    };
    for (const auto& model : EveryGeneration()) {
        // The sorted generations are recognised by their display names. If a name changes, the
        // flag turns false and the rows with a new place fail for that model.
        const bool sorted = model->GetName() == "Ulvo Lunder 5" || model->GetName() == "Ulvo Lunder 6";
        for (const SCase& c : cases) {
            SCOPED_TRACE(testing::Message() << model->GetName() << ": category " << c.category
                                            << " in " << c.streamType << " at " << c.bank);
            // The earlier generations must answer 1 for the entire table, including the rows the
            // newer ones sort.
            EXPECT_EQ(Convert(*model, "usmp", c.streamType, c.category, c.bank, c.location),
                      (sorted ? c.place : SConverted{1, -7, -7}));
        }
    }
}

// Four locations are enough to tell the layouts apart. Five programs to a page make location 7
// "02:3" on the Lunder 2, "13" on the Lunder 3, whose pages count from 0, and "23" on the Lunder 4
// and 5. The Lunder 6 has six to a page, so location 11 is 11 / 6 + 1 = 2 and 11 % 6 + 1 = 6,
// giving "26".
TEST(Lunder, ProgramLocationLabels)
{
    struct SCase {
        std::shared_ptr<CProductBase> model;
        std::vector<const char*> labels; // of locations 0, 7, 11 and 49
    } const cases[] = {
        {std::make_shared<CLunder>(kLunderCaps), {"1", "8", "12", "50"}},
        {std::make_shared<CLunder2>(kLunder2Caps), {"01:1", "02:3", "03:2", "10:5"}},
        {std::make_shared<CLunder3>(kLunder3Caps), {"01", "13", "22", "95"}},
        {std::make_shared<CLunder4>(kLunder4Caps), {"11", "23", "32", "105"}},
        {std::make_shared<CLunder5>(kLunder5Caps), {"11", "23", "32", "105"}},
        {std::make_shared<CLunder6>(kLunder6Caps), {"11", "22", "26", "92"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.model->GetName());
        const SPartition& programs = c.model->GetPartition("Program");
        std::vector<wxString> labels;
        // These locations must stay in step with the label lists above, which are matched to them
        // by position.
        for (uint32_t location : {0u, 7u, 11u, 49u}) {
            labels.push_back(programs.FormatLocation(location));
        }
        EXPECT_EQ(labels, std::vector<wxString>(c.labels.begin(), c.labels.end()));
    }
}

// Result 0 does not promise a range: the Lunder and Lunder 3 accept variant 3 and still report
// keys 0 to 0. A refused variant gives 5, and what remains differs by model: 0 to 0 on the Lunder
// 2, but 21 to 108 on the Lunder 4 and 5.
TEST(Lunder, KeyboardRangesByVariant)
{
    struct SCase {
        std::shared_ptr<CProductBase> model;
        uint16_t variant;
        int result, lowest, highest;
    } const cases[] = {
        {std::make_shared<CLunder>(kLunderCaps), 3, 0, 0, 0},
        {std::make_shared<CLunder2>(kLunder2Caps), 0, 0, 28, 100},
        {std::make_shared<CLunder2>(kLunder2Caps), 1, 0, 28, 100},
        {std::make_shared<CLunder2>(kLunder2Caps), 2, 5, 0, 0},
        {std::make_shared<CLunder2>(kLunder2Caps), 3, 0, 21, 108},
        {std::make_shared<CLunder2>(kLunder2Caps), 4, 5, 0, 0},
        {std::make_shared<CLunder3>(kLunder3Caps), 3, 0, 0, 0},
        {std::make_shared<CLunder4>(kLunder4Caps), 0, 0, 21, 108},
        {std::make_shared<CLunder4>(kLunder4Caps), 1, 5, 21, 108},
        {std::make_shared<CLunder5>(kLunder5Caps), 0, 0, 21, 108},
        {std::make_shared<CLunder5>(kLunder5Caps), 1, 0, 28, 100},
        {std::make_shared<CLunder5>(kLunder5Caps), 2, 5, 21, 108},
        {std::make_shared<CLunder6>(kLunder6Caps), 1, 0, 28, 100},
    };
    // Each row has its own model, so the range seen after a refusal is not left over from a
    // variant accepted in another row.
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model->GetName() << " variant " << c.variant);
        EXPECT_EQ(c.model->ApplyVariant(c.variant), c.result);
        EXPECT_EQ(c.model->GetLowestKey(), c.lowest);
        EXPECT_EQ(c.model->GetHighestKey(), c.highest);
    }
}

// The required build is a real limit on the Lunder 4 alone, at OS 215 and build 283 together: 214
// with build 900 and 300 with build 282 both fail. The Lunder answers false with its usual
// capabilities, while the Lunder 2, 3, 5 and 6 answer true even at OS 0.
TEST(Lunder, ModelAnswers)
{
    struct SCase {
        std::shared_ptr<CProductBase> model;
        bool requiredBuild, uniqueNames, sampleConversion;
    } const cases[] = {
        {std::make_shared<CLunder>(kLunderCaps), false, false, false},
        {std::make_shared<CLunder2>(SCaps{34, 0, 0, 7, 0}), true, false, false},
        {std::make_shared<CLunder3>(SCaps{40, 0, 0, 8, 0}), true, false, false},
        {std::make_shared<CLunder4>(SCaps{42, 215, 283, 8, 0}), true, true, true},
        {std::make_shared<CLunder4>(SCaps{42, 214, 900, 8, 0}), false, true, true},
        {std::make_shared<CLunder4>(SCaps{42, 300, 282, 8, 0}), false, true, true},
        {std::make_shared<CLunder5>(SCaps{45, 0, 0, 10, 0}), true, true, true},
        {std::make_shared<CLunder6>(SCaps{57, 0, 0, 10, 0}), true, true, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model->GetName() << " OS " << c.model->GetCaps().osVersion
                                        << " build " << c.model->GetCaps().osBuild);
        EXPECT_EQ(c.model->HasRequiredOSBuild(), c.requiredBuild);
        EXPECT_EQ(c.model->HasUniqueFileNames(), c.uniqueNames);
        EXPECT_EQ(c.model->SupportsSampleConversion(), c.sampleConversion);
    }
}

// Two rules are tested. The Lunder 4 decides by the extension, which must be exactly "usmp". The
// Lunder 5 and 6 look at the extension and the headers.
TEST(Lunder, SampleConversionOfOlderSampleFormats)
{
    for (const auto& model : EveryGeneration()) {
        const bool fourth = model->GetName() == "Ulvo Lunder 4";
        // The test creates no file at this path. The Lunder 5 and 6 therefore answer false here,
        // although they accept the same path below once a known format is supplied.
        EXPECT_EQ(model->NeedsSampleConversion("/samples/strings.usmp"), fourth) << model->GetName();
    }
    const CLunder4 fourth(kLunder4Caps);
    EXPECT_FALSE(fourth.NeedsSampleConversion("/samples/strings.usmp3"));
    EXPECT_FALSE(fourth.NeedsSampleConversion("/samples/strings.USMP"));

    // From the fifth generation on, the headers must read as a sample container of a known
    // format, and "usmp3" files are converted too.
    for (unsigned format : {0u, 1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(testing::Message() << "format " << format);
        // Formats 1 to 4 are known; 0 and 5 are the neighbours on either side that must be
        // refused.
        const bool known = format >= 1 && format <= 4;
        const CWithSampleFormat<CLunder5> fifth(kLunder5Caps, format);
        const CWithSampleFormat<CLunder6> sixth(kLunder6Caps, format);
        // The two objects have different types, so both pointers are cast to the common base;
        // without that the braced list has no single element type to loop over.
        for (const CProductBase* model : {static_cast<const CProductBase*>(&fifth),
                                          static_cast<const CProductBase*>(&sixth)}) {
            EXPECT_EQ(model->NeedsSampleConversion("/samples/strings.usmp3"), known);
            EXPECT_EQ(model->NeedsSampleConversion("/samples/strings.usmp"), known);
            // A "usmp4" file is turned down whatever the headers say, so a known format does not
            // override the extension. The comparison is case-sensitive as well.
            EXPECT_FALSE(model->NeedsSampleConversion("/samples/strings.usmp4"));
            EXPECT_FALSE(model->NeedsSampleConversion("/samples/strings.Usmp3"));
        }
    }
}

// The sign of an unsorted backup is a folder named "Samples" directly in "Samp Lib". The third
// folder tries near misses: the same name at the top level, and a file in the sample library whose
// name merely begins with it.
TEST(Lunder, FifthGenerationRefusesBackupsOfUnsortedSamples)
{
    CScratchFolder sorted;
    sorted.Write("Samp Lib/Bank 1/a.usmp4", "a");
    CScratchFolder unsorted;
    unsorted.Write("Samp Lib/Samples/a.usmp3", "a");
    CScratchFolder elsewhere; // a "Samples" folder outside the sample library is no sign
    elsewhere.Write("Samples/a.usmp3", "a");
    elsewhere.Write("Samp Lib/Samples.usmp4", "b");

    CLunder5 fifth(kLunder5Caps);
    // The content version plays no part for this model, so the same answers are expected for 0, 1
    // and 7. A bundle passes even with the unsorted folder.
    for (int version : {0, 1, 7}) {
        EXPECT_EQ(fifth.CheckArchiveVersion(false, sorted.GetPath(), version), CProductBase::ARCHIVE_ACCEPTED);
        EXPECT_EQ(fifth.CheckArchiveVersion(false, elsewhere.GetPath(), version), CProductBase::ARCHIVE_ACCEPTED);
        EXPECT_EQ(fifth.CheckArchiveVersion(true, unsorted.GetPath(), version), CProductBase::ARCHIVE_ACCEPTED);
    }
    EXPECT_EQ(fifth.CheckArchiveVersion(true, unsorted.GetPath(), -1), CProductBase::ARCHIVE_ACCEPTED);
    // This has to come before the refusal below, which replaces the text. It shows that the
    // accepted checks left no error behind.
    EXPECT_EQ(fifth.GetLastError(), "Success");

    EXPECT_EQ(fifth.CheckArchiveVersion(false, unsorted.GetPath(), 0), CProductBase::ARCHIVE_REFUSED);
    EXPECT_EQ(fifth.GetLastError(),
              "The backup archive you have selected does not match the Samp Lib bank configuration "
              "of the connected instrument.\n\nMay the force be with you.");
    // The listing counts folders too: "Samp Lib/", "Samp Lib/Samples/" and the sample file make
    // three entries.
    EXPECT_EQ(unsorted.List().size(), 3u) << "the backup is left as it was";

    CLunder6 sixth(kLunder6Caps);
    // The same unsorted folder passes on the Lunder 6, so the refusal belongs to the Lunder 5 and
    // is not shared by the later model.
    EXPECT_EQ(sixth.CheckArchiveVersion(false, unsorted.GetPath(), 5), CProductBase::ARCHIVE_ACCEPTED);
    EXPECT_EQ(sixth.GetLastError(), "Success");

    // The fourth generation keeps the base test of the content version.
    CLunder4 fourth(kLunder4Caps);
    // No content version was set on this model: 0 passes and 1 is refused. The unsorted folder has
    // no bearing on the answer, since both calls use it.
    EXPECT_EQ(fourth.CheckArchiveVersion(false, unsorted.GetPath(), 0), CProductBase::ARCHIVE_ACCEPTED);
    EXPECT_EQ(fourth.CheckArchiveVersion(false, unsorted.GetPath(), 1), CProductBase::ARCHIVE_REFUSED);
}

} // namespace
