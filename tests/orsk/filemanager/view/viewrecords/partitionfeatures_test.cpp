/*
 * Pins what a default-constructed feature record holds, so a changed default shows up here.
 */
#include <gtest/gtest.h>

#include "orsk/filemanager/view/viewrecords/spartitionfeatures.h"

using namespace Orsk::FileManager::View;

TEST(PartitionFeatures, DefaultRecordFormatsNothingAndOffersSoundTransfers)
{
    const SPartitionFeatures features;
    // Compares addresses: the default has to be the shared dummy itself, not another formatter
    // that behaves alike. It asserts because the next line dereferences the pointer.
    ASSERT_EQ(features.formatter, &CFormatDummy::GetShared());
    const IFormatter& formatter = *features.formatter;
    EXPECT_EQ(formatter.FormatLocation(3), "");
    EXPECT_EQ(formatter.FormatCategory(0x000A0007), "");
    EXPECT_EQ(formatter.FormatName("Grand 5.1"), "");
    EXPECT_EQ(formatter.FormatInfo("Grand_Piano_Bright"), "");
    EXPECT_EQ(formatter.FormatVersion(510), "");
    EXPECT_EQ(formatter.FormatSize(4096), "");

    EXPECT_EQ(features.itemNoun, "sound");
    EXPECT_EQ(features.singularNoun, "sound");
    EXPECT_EQ(features.pluralNoun, "sounds");
    EXPECT_TRUE(features.soundTransfers);
    EXPECT_TRUE(features.modelFlag4);
    EXPECT_TRUE(features.descriptionFlag2);
    // One combined check for six flags: a failure says that one of them is set, not which.
    EXPECT_FALSE(features.canSetCategory || features.hasDependencies || features.dualViewAllowed ||
                 features.isPiano || features.isSampleLibrary || features.isListPartition);
}
