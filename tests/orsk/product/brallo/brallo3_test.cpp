/*
 * Pins down what the CBrallo3 model answers for given OS numbers, variants, content versions and
 * archives. Apart from the variant test, which constructs its models itself, the tests get a fresh
 * model from MakeBrallo3 and compare its answers with literal values or a table. The content
 * version is state of the model, so SetContentVersion has to come before the calls that depend on
 * it. The archive tests work on real scratch folders, because accepting a backup can also rewrite
 * the files in it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "orsk/product/brallo/brallo3.h"
#include "orsk/product/brallo/synthpreset.h"
#include "orsk/product/spartition.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "tests/orsk/product/conversioncases.h"
#include "tests/support/scratchfolder.h"

using Orsk::FileStream::STypeCode;
using namespace Orsk::Product;
using namespace Sorvel::Test;

namespace {

// The variant goes in twice, once with the caps and once through ApplyVariant. The result of
// ApplyVariant is dropped here, so a test that cares about a refused variant has to call it
// itself.
std::unique_ptr<CBrallo3> MakeBrallo3(uint16_t variant = 1, uint32_t os = 254)
{
    auto model = std::make_unique<CBrallo3>(SCaps{38, os, 1020, 10, variant});
    model->ApplyVariant(variant);
    return model;
}

TEST(Brallo3, OSVersionsChoosePianoKindAndProgramLabels)
{
    // 160 and 161 are the two sides of the limit: the same "upno" file of version 650 is accepted
    // only from 161 on.
    EXPECT_NE(MakeBrallo3(1, 160)->GetPartition("Piano").GetKinds().CheckTypeAndVersion(STypeCode("upno"), 650),
              SPartition::CHECK_ACCEPTED);
    EXPECT_EQ(MakeBrallo3(1, 161)->GetPartition("Piano").GetKinds().CheckTypeAndVersion(STypeCode("upno"), 650),
              SPartition::CHECK_ACCEPTED);

    const auto old = MakeBrallo3(1, 140);
    // Locations count from 0 and the older label is simply the location plus one, in two digits.
    EXPECT_EQ(old->GetPartition("Program").FormatLocation(0), "01");
    EXPECT_EQ(old->GetPartition("Program").FormatLocation(49), "50");
    const auto paged = MakeBrallo3(1, 141);
    // From 141 on the label is a page and a slot, five slots to a page: location 5 gives 5 / 5 + 1
    // = 2 and 5 % 5 + 1 = 1, so "21", and location 24 gives "55".
    EXPECT_EQ(paged->GetPartition("Program").FormatLocation(5), "21");
    EXPECT_EQ(paged->GetPartition("Program").FormatLocation(24), "55");

    EXPECT_FALSE(MakeBrallo3(1, 225)->HasRequiredOSBuild());
    EXPECT_TRUE(MakeBrallo3(1, 226)->HasRequiredOSBuild());
}

TEST(Brallo3, VariantsSetKeysAndBankLabels)
{
    struct SCase {
        uint16_t variant;
        int result, lowest, highest;
        bool bankLabels;
    };
    // Variants 6 and 7 answer 5 but still end up with the wide range 21 to 108, so a non-zero
    // result does not mean the keys are unset. Bank labels belong to variants 3 to 5 alone.
    const SCase cases[] = {
        {0, 0, 29, 101, false}, {1, 0, 29, 101, false}, {2, 0, 21, 108, false},
        {3, 0, 29, 101, true},  {4, 0, 29, 101, true},  {5, 0, 21, 108, true},
        {6, 5, 21, 108, false}, {7, 5, 21, 108, false},
    };
    for (const SCase& c : cases) {
        // Each row has its own model, so the key range and hook of one variant cannot show up in
        // the next row.
        CBrallo3 model(SCaps{38, 254, 1020, 10, c.variant});
        EXPECT_EQ(model.ApplyVariant(c.variant), c.result) << c.variant;
        EXPECT_EQ(model.GetLowestKey(), c.lowest) << c.variant;
        EXPECT_EQ(model.GetHighestKey(), c.highest) << c.variant;
        EXPECT_EQ(model.GetPostInfoHook("Piano") != nullptr, c.bankLabels) << c.variant;
        EXPECT_EQ(model.GetPostInfoHook("Program"), nullptr);
    }
}

TEST(Brallo3, HookLabelsTwoPianoBanksAndKeepsTheirNames)
{
    const auto model = MakeBrallo3(3);
    Orsk::Protocol::FileTransfer::SPartitionInfo info;
    // Banks are indexed from 0, so index 3 is the one named "Bank 4". The hook may write labels
    // only; the names set here must survive it.
    info.banks[3].SetName("Bank 4");
    info.banks[5].SetName("Bank 6");
    model->GetPostInfoHook("Piano")->PostInfo(info);
    EXPECT_EQ(info.banks[3].GetLabel(), "Clav");
    EXPECT_EQ(info.banks[5].GetLabel(), "Misc");
    EXPECT_EQ(info.banks[3].GetName(), "Bank 4");
    EXPECT_EQ(info.banks[4].GetLabel(), "Undefined");
}

TEST(Brallo3, ConvertsPianoFilesOnly)
{
    const auto model = MakeBrallo3();
    // The new bank depends on the stored bank, while the location stays 3: banks 15 and 16 go to
    // 5, banks 8 and 17 to 4, and 3, 7 and 6 to 2, 3 and 1. A raw stream or a program file is
    // refused with 1, and both outputs keep their -7.
    ExpectConversions(*model, {
                                 {"upno", kMBIN, 0, 16, 3, 0, 5, 3},
                                 {"upno", kMBIN, 0, 15, 3, 0, 5, 3},
                                 {"upno", kMBIN, 0, 8, 3, 0, 4, 3},
                                 {"upno", kMBIN, 0, 17, 3, 0, 4, 3},
                                 {"upno", kUSP, 0, 3, 3, 0, 2, 3},
                                 {"upno", kMBIN, 0, 7, 3, 0, 3, 3},
                                 {"upno", kMBIN, 0, 6, 3, 0, 1, 3},
                                 {"upno", kRaw, 0, 3, 3, 1, -7, -7},
                                 {"ub3f", kMBIN, 0, 3, 3, 1, -7, -7},
                             });
}

TEST(Brallo3, SamplesAndBundleSettings)
{
    const auto owner = MakeBrallo3();
    CBrallo3& model = *owner;
    EXPECT_TRUE(model.NeedsSampleConversion("/x/Pad.usmp"));
    EXPECT_FALSE(model.NeedsSampleConversion("/x/Pad.usmp3"));
    EXPECT_TRUE(model.HasUniqueFileNames());
    // Only content version 3 asks for dependencies to be set; from version 4 on the bundle itself
    // is still set, without them.
    for (const auto& [contentVersion, dependencies] : {std::pair{3, 1}, {4, 0}, {5, 0}}) {
        model.SetContentVersion(contentVersion);
        EXPECT_TRUE(model.GetBundleSettings().set);
        EXPECT_EQ(model.GetBundleSettings().setDependencies, dependencies) << contentVersion;
    }
    std::vector<int> keys;
    // A key packs two numbers, one in each 16-bit half: 12 << 16 | 1 is 786433, as the shift binds
    // tighter than the or. The three calls share one vector, so the check is on what they leave
    // together, order included.
    model.GetRelatedLibraryBanks(12 << 16 | 1, keys);
    model.GetRelatedLibraryBanks(18 << 16 | 2, keys);
    model.GetRelatedLibraryBanks(12 << 16 | 3, keys);
    EXPECT_EQ(keys, (std::vector<int>{1 << 16 | 18, 2 << 16 | 12}));
}

TEST(Brallo3, SynthPresetsDefaultToNoCategory)
{
    const auto owner = MakeBrallo3();
    const auto* synth = dynamic_cast<const CSynthPreset*>(&owner->GetPartition("Synth"));
    // The pointer cast gives null if the partition is of another class, and the test has to stop
    // before using it.
    ASSERT_NE(synth, nullptr);
    EXPECT_EQ(synth->GetDefaultCategory(), 0);
}

TEST(Brallo3, ArchiveMatrix)
{
    struct SCase {
        bool bundle;
        int archiveVersion, contentVersion;
        int result;
        bool needsConversion;
        const char* error;  // start of the last error when refused
    };
    // A bundle of version -1 counts as v3, as the second row's message shows, while a backup of
    // version -1 is refused even on v3. Conversion is reported only for version 4 on a v5
    // instrument; a v5 archive on v4 is accepted without it.
    const SCase cases[] = {
        {true, -1, 3, 0, false, ""},
        {true, -1, 5, 1, false,
         "The bundle you have selected does not match the content version of the connected "
         "instrument (bundle is v3, instrument is v5).\n\nMake sure"},
        {true, 4, 5, 0, true, ""},
        {true, 5, 4, 0, false, ""},
        {true, 4, 4, 0, false, ""},
        {true, 3, 4, 1, false, "The bundle you have selected does not match"},
        {false, 5, 5, 0, false, ""},
        {false, 4, 5, 0, true, ""},
        {false, 5, 4, 0, false, ""},
        {false, 3, 4, 0, false, ""},
        {false, 3, 5, 1, false,
         "The backup archive you have selected does not match the content version of the "
         "connected instrument (archive is v3, instrument is v5).\n\nMake sure"},
        {false, 4, 3, 1, false, "The backup archive you have selected does not match"},
        {false, -1, 3, 1, false, "The backup archive you have selected does not match"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.bundle ? "bundle v" : "backup v") << c.archiveVersion
                                        << " on v" << c.contentVersion);
        // An unpacked backup with an empty program folder: conversions have nothing to do.
        CScratchFolder archive;
        // The folder must exist: taking a v4 backup to v5 without "Program" fails with 2 instead
        // of 0.
        archive.Write("Program/Bank A/.keep", "");
        const auto owner = MakeBrallo3();
        CBrallo3& model = *owner;
        model.SetContentVersion(c.contentVersion);
        EXPECT_EQ(model.CheckArchiveVersion(c.bundle, archive.GetPath(), c.archiveVersion), c.result);
        // This call is not told whether the archive is a bundle, so the backup rows expect the
        // same answer as bundle rows with equal versions.
        EXPECT_EQ(model.NeedsBundleConversion(c.archiveVersion), c.needsConversion);
        if (c.result != 0) {
            EXPECT_TRUE(model.GetLastError().StartsWith(c.error)) << model.GetLastError();
        }
    }
}

TEST(Brallo3, ContentVersion3BackupGetsUniqueNamesForVersion4)
{
    CScratchFolder archive;
    archive.Write("Program/Bank A/Grand.ub3f", "a");
    archive.Write("Program/Bank B/Grand#1.ub3f", "b");
    // "Pad#1" has no plain "Pad" beside it and is renamed all the same: "#1" turns into " 2", one
    // higher than the number it had. The piano file below carries the same mark but keeps its
    // name.
    archive.Write("Synth/Bank A/Pad#1.ub3y", "c");
    archive.Write("Song/Bank A/Set.ub3s", "d");
    archive.Write("Piano/Bank A/Grand#1.upno", "e");
    const auto model = MakeBrallo3();
    model->SetContentVersion(4);
    ASSERT_EQ(model->CheckArchiveVersion(false, archive.GetPath(), 3), 0);
    EXPECT_EQ(archive.List(),
              (std::vector<std::string>{"Piano/", "Piano/Bank A/", "Piano/Bank A/Grand#1.upno",
                                        "Program/", "Program/Bank A/", "Program/Bank A/Grand.ub3f",
                                        "Program/Bank B/", "Program/Bank B/Grand 2.ub3f", "Song/",
                                        "Song/Bank A/", "Song/Bank A/Set.ub3s", "Synth/",
                                        "Synth/Bank A/", "Synth/Bank A/Pad 2.ub3y"}));
}

} // namespace
