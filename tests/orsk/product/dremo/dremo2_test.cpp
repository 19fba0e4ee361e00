/*
 * Tests the CDremo2 model, whose sample library has one of three configurations depending on OS
 * and build, and briefly the CQuin model. The configuration decides which partitions exist, where
 * opened samples land and which backups may be restored. For a backup it is worked out from the
 * version and build in its "meta.xml", which MetaDocument writes for the tests. Restoring then
 * comes down to comparing the backup's configuration with that of the connected model.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orsk/codec/scategory.h"
#include "orsk/filestream/stypecode.h"
#include "orsk/product/bank/samplelibrarybanks.h"
#include "orsk/product/dremo/dremo2.h"
#include "orsk/product/spartition.h"
#include "orsk/product/varro/quin.h"
#include "tests/orsk/product/conversioncases.h"
#include "tests/support/scratchfolder.h"

using namespace Orsk::Product;
using namespace Sorvel::Test;
using Orsk::Codec::MakeCategoryCode;
using Orsk::FileStream::STypeCode;

namespace {

// One set of caps for each configuration. At OS 84 the build decides, 374 or 400; OS 100 is past
// that, so its build no longer matters.
const SCaps kUnsortedCaps{44, 84, 374, 8, 0};
const SCaps k24BanksCaps{44, 84, 400, 8, 0};
const SCaps k26BanksCaps{44, 100, 520, 8, 0};

// The rows sit on both sides of each limit, builds 375 and 444 of OS 84. A higher OS outranks the
// build: 85 with build 100 has 26 banks although 100 is below both limits.
TEST(Dremo2, SampleConfigurationFollowsTheOs)
{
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
        // The same values go through the constructor, so the static function and the model have to
        // agree.
        const CDremo2 model({44, c.os, c.build, 8, 0});
        EXPECT_EQ(model.GetSampleConfiguration(), c.configuration);
        const bool unsorted = c.configuration == CDremo2::SAMPLES_UNSORTED;
        // The unsorted configuration has one partition more, "Transient".
        EXPECT_EQ(model.GetPartitionMap().size(), unsorted ? 7u : 6u);
        EXPECT_EQ(model.HasPartition("Transient"), unsorted);
        // The two flags exclude each other here: categories can be set only where the banks are
        // not tied to them.
        EXPECT_EQ(model.GetPartition("Samp Lib").GetFlags().categoryBanks, !unsorted);
        EXPECT_EQ(model.GetPartition("Samp Lib").GetFlags().categoriesSettable, unsorted);
    }
}

TEST(Dremo2, OpenedSamplesLandInTheBanksOfTheConfiguration)
{
    // A location survives only when the sample is already in its target bank. Category 18, 2
    // coming from bank 0 gets -1 in both sorted configurations, in bank 23 of 24 and in bank 22 of
    // 26. Category 18, 1 stays at 23/5 in both, but for different reasons: bank 23 is the
    // undefined one among 24 and a Wind bank among 26.
    struct SCase {
        const char* type;
        int streamType, category, bank, location;
        SConverted unsorted, banks24, banks26;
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
        const std::pair<CDremo2*, SConverted> expectations[] = {
            {&unsorted, c.unsorted}, {&banks24, c.banks24}, {&banks26, c.banks26}};
        for (const auto& [model, expected] : expectations) {
            // The unsorted model is expected to refuse each row with 1 and leave both places at
            // -7.
            EXPECT_EQ(Convert(*model, c.type, c.streamType, c.category, c.bank, c.location), expected)
                << "configuration " << model->GetSampleConfiguration();
        }
    }
}

TEST(Dremo2, TheTwentyFourBanksLackOnlyTheWindBanks)
{
    const auto table = GetSampleLibraryBankTable();
    // A table entry holds the category in its upper half and the second number in its lower half.
    // The first 22 banks have the same index in both layouts.
    for (unsigned bank = 0; bank < 22; ++bank) {
        EXPECT_EQ(FindSampleLibraryBank(static_cast<int>(table[bank] >> 16),
                                        static_cast<int>(table[bank] & 0xFFFF), SAMPLE_BANKS_24),
                  bank);
    }
    // Without the two Wind banks, category 15 moves up from bank 24 to 22 and the undefined sounds
    // from 25 to 23.
    EXPECT_EQ(FindSampleLibraryBank(15, -1, SAMPLE_BANKS_24), 22u);
    EXPECT_EQ(FindSampleLibraryBank(0, 0, SAMPLE_BANKS_24), 23u);
    EXPECT_EQ(FindSampleLibraryBank(18, -1, SAMPLE_BANKS_24), 23u);
    // Without a layout argument the full table is searched, where Wind starts at bank 22.
    EXPECT_EQ(FindSampleLibraryBank(18, -1), 22u);
}

TEST(Dremo2, ModelAnswers)
{
    const CDremo2 model(k26BanksCaps);
    EXPECT_TRUE(model.HasUniqueFileNames());
    EXPECT_TRUE(model.SupportsSampleConversion());
    EXPECT_TRUE(model.HasRequiredOSBuild());
    EXPECT_TRUE(model.NeedsSampleConversion("/samples/pad.usmp"));
    EXPECT_FALSE(model.NeedsSampleConversion("/samples/pad.USMP"));
    EXPECT_FALSE(model.NeedsSampleConversion("/samples/pad.usmp3"));
    // Pages of five: 9 / 5 + 1 = 2 and 9 % 5 + 1 = 5.
    EXPECT_EQ(model.GetPartition("Program").FormatLocation(9), "2:5");

    // The 99 is there to show that a call without library banks neither clears the vector nor adds
    // to it.
    std::vector<int> keys = {99};
    EXPECT_EQ(model.GetLibraryBanks(CProductBase::LIBRARY_KIND_OTHER, 0, keys),
              CProductBase::LIBRARY_BANKS_NONE);
    EXPECT_EQ(keys, std::vector<int>{99});

    // The unsorted library keeps its kind's settings and a "Transient" partition whose
    // contents nothing checks.
    const CDremo2 unsorted(kUnsortedCaps);
    const SPartition& transient = unsorted.GetPartition("Transient");
    EXPECT_TRUE(transient.GetChecks().IsEmpty());
    // Even the largest possible version is accepted, so there is no upper limit to run into.
    EXPECT_EQ(transient.GetKinds().CheckTypeAndVersion(STypeCode("usmp"), 0xFFFFFFFF), SPartition::CHECK_ACCEPTED);
    EXPECT_EQ(transient.GetKinds().CheckExtension("usmp3"), SPartition::CHECK_ACCEPTED);
}

// OS and build are passed as text, so that a test can also put in something that is no number,
// such as "4x0".
std::string MetaDocument(const char* os, const char* build)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<backup file_version=\"1\" "
                       "backup_format_version=\"1\" product_id=\"44\" product_version=\"") +
           os + "\" product_build=\"" + build +
           "\" product_content_version=\"0\" manager_version=\"100\" manager_build=\"7\"/>\n";
}

const char* const kCorrupt = "The backup archive you have selected is corrupt.";
const char* const kOtherConfiguration =
    "The backup archive you have selected does not match the Samp Lib bank configuration of the "
    "connected instrument.\n\nA converter is coming...";

TEST(Dremo2, ReadsTheSampleConfigurationOfABackup)
{
    // The configuration is an int because it has to hold kCorruptBackup besides the enumerators.
    // In the "cut short" row, 60 characters are the 39 of the XML line with its line break and 21
    // more, so the text ends right after "file_version=".
    struct SCase {
        const char* what;
        std::string meta; // empty: no meta document
        int configuration;
    } const cases[] = {
        {"OS 0.84 build 374", MetaDocument("84", "374"), CDremo2::SAMPLES_UNSORTED},
        {"OS 0.84 build 375", MetaDocument("84", "375"), CDremo2::SAMPLES_24_BANKS},
        {"OS 0.84 build 443", MetaDocument("84", "443"), CDremo2::SAMPLES_24_BANKS},
        {"OS 0.84 build 444", MetaDocument("84", "444"), CDremo2::SAMPLES_26_BANKS},
        {"OS 0.85 build 100", MetaDocument("85", "100"), CDremo2::SAMPLES_26_BANKS},
        {"no meta document", "", CDremo2::kCorruptBackup},
        {"not XML", "backup file_version=1", CDremo2::kCorruptBackup},
        {"cut short", MetaDocument("84", "400").substr(0, 60), CDremo2::kCorruptBackup},
        {"another root", "<archive file_version=\"1\"/>", CDremo2::kCorruptBackup},
        {"a value missing",
         "<backup file_version=\"1\" backup_format_version=\"1\" product_id=\"44\" "
         "product_version=\"84\" product_build=\"400\" product_content_version=\"0\" "
         "manager_version=\"100\"/>",
         CDremo2::kCorruptBackup},
        {"a value that is no number", MetaDocument("84", "4x0"), CDremo2::kCorruptBackup},
        {"a later file version",
         [] {
             std::string meta = MetaDocument("84", "400");
             // The search text is 16 characters long, and so is its replacement. Only the file
             // version changes, so the refusal cannot have another cause.
             meta.replace(meta.find("file_version=\"1\""), 16, "file_version=\"2\"");
             return meta;
         }(),
         CDremo2::kCorruptBackup},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CScratchFolder backup;
        backup.Write("Samp Lib/Bank A/a.usmp3", "a");
        if (!c.meta.empty()) {
            backup.Write("meta.xml", c.meta);
        }
        // A successful read must leave the error text alone, which an empty start value could not
        // show.
        wxString error = "untouched";
        EXPECT_EQ(CDremo2::ReadBackupSampleConfiguration(backup.GetPath(), error), c.configuration);
        EXPECT_EQ(error, c.configuration == CDremo2::kCorruptBackup ? kCorrupt : "untouched");
    }

    // A folder of that name is no document.
    CScratchFolder folder;
    // Writing a file below "meta.xml" creates a folder of that name.
    folder.Write("meta.xml/inner", "x");
    wxString error;
    EXPECT_EQ(CDremo2::ReadBackupSampleConfiguration(folder.GetPath(), error), CDremo2::kCorruptBackup);
}

TEST(Dremo2, RestoresOnlyBackupsOfItsConfiguration)
{
    CScratchFolder made24;
    made24.Write("meta.xml", MetaDocument("84", "400"));
    CScratchFolder corrupt;
    corrupt.Write("Samp Lib/a.usmp3", "a");

    CDremo2 banks24(k24BanksCaps);
    EXPECT_EQ(banks24.CheckArchiveVersion(false, made24.GetPath(), 0), CProductBase::ARCHIVE_ACCEPTED);
    // The archive version plays no part in the decision: 0 and 9 are both accepted.
    EXPECT_EQ(banks24.CheckArchiveVersion(false, made24.GetPath(), 9), CProductBase::ARCHIVE_ACCEPTED);
    EXPECT_EQ(banks24.GetLastError(), "Success");

    // The refusal works in both directions, for a model with more banks than the backup and for an
    // unsorted one.
    for (const SCaps& caps : {k26BanksCaps, kUnsortedCaps}) {
        CDremo2 other(caps);
        EXPECT_EQ(other.CheckArchiveVersion(false, made24.GetPath(), 0), CProductBase::ARCHIVE_REFUSED);
        EXPECT_EQ(other.GetLastError(), kOtherConfiguration);
    }

    // The configuration is that of no model here, so the error must speak of a corrupt archive and
    // not of a mismatch.
    EXPECT_EQ(banks24.CheckArchiveVersion(false, corrupt.GetPath(), 0), CProductBase::ARCHIVE_REFUSED);
    EXPECT_EQ(banks24.GetLastError(), kCorrupt);
    // Refusing a backup must not change anything in its folder.
    EXPECT_EQ(corrupt.List(), (std::vector<std::string>{"Samp Lib/", "Samp Lib/a.usmp3"}));

    // Bundles are never looked at.
    CDremo2 banks26(k26BanksCaps);
    // The folder refused above as a backup is accepted as a bundle with every one of these
    // versions.
    for (int version : {-1, 0, 3}) {
        EXPECT_EQ(banks26.CheckArchiveVersion(true, corrupt.GetPath(), version), CProductBase::ARCHIVE_ACCEPTED);
    }
    EXPECT_EQ(banks26.GetLastError(), "Success");
}

TEST(VarroA1, ModelAnswers)
{
    CQuin model({37, 134, 180, 8, 0});
    // Plain numbering without pages: location 9 is shown as "10".
    EXPECT_EQ(model.GetPartition("Performance").FormatLocation(9), "10");
    EXPECT_EQ(model.GetPartition("Program").FormatLocation(9), "10");
    EXPECT_TRUE(model.GetPartition("Program").CanSetCategory());
    EXPECT_FALSE(model.HasRequiredOSBuild());
    EXPECT_FALSE(model.SupportsSampleConversion());
    // Nothing has to exist at the path for these answers. Bundles of version 1 and -1 and a backup
    // of version 1 are accepted, while a bundle of version 2 is refused.
    EXPECT_EQ(model.CheckArchiveVersion(true, "/nowhere", 1), CProductBase::ARCHIVE_ACCEPTED);
    EXPECT_EQ(model.CheckArchiveVersion(true, "/nowhere", -1), CProductBase::ARCHIVE_ACCEPTED);
    EXPECT_EQ(model.CheckArchiveVersion(false, "/nowhere", 1), CProductBase::ARCHIVE_ACCEPTED);
    // Read before the refusal below, which replaces the text.
    EXPECT_EQ(model.GetLastError(), "Success");
    EXPECT_EQ(model.CheckArchiveVersion(true, "/nowhere", 2), CProductBase::ARCHIVE_REFUSED);
    EXPECT_TRUE(model.GetLastError().StartsWith("The bundle you have selected"));
}

} // namespace
