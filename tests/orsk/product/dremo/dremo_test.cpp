/*
 * Checks the Dremo model with chosen OS and build numbers and with small backups written to
 * scratch folders. The backup tests write files, pass the folder's path to the model, then compare
 * the whole listing, in which folders are entries ending in a slash. The same listing thus shows
 * renames, untouched files and leftovers. The last test covers the bank lists and a few plain
 * answers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orsk/product/bank/backupfolders.h"
#include "orsk/product/dremo/dremo.h"
#include "orsk/product/spartition.h"
#include "tests/support/scratchfolder.h"

using namespace Orsk::Product;
using Orsk::FileStream::STypeCode;
using Sorvel::Test::CScratchFolder;

namespace {

using CListing = std::vector<std::string>;

TEST(Dremo, SampleLibraryKindFollowsTheOs)
{
    // The switch lies at OS 203 build 626: build 625 still gives 199, build 626 gives 299. OS 202
    // with the higher build 700 stays at 199, so the build does not outweigh an older OS.
    struct SCase {
        uint32_t os, build;
        int32_t maxSampleVersion;
    } const cases[] = {{202, 700, 199}, {203, 625, 199}, {203, 626, 299}, {300, 1000, 299}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.os << " build " << c.build);
        const CDremo model({5, c.os, c.build, 6, 0});
        const CFileSpecList& specs = model.GetPartition("Samp Lib").GetKinds().GetPrimarySpecs();
        // Fatal on purpose, because the next lines index entries 0 and 1.
        ASSERT_EQ(specs.Size(), 2u);
        EXPECT_EQ(specs.At(0).GetMaxVersion(), c.maxSampleVersion);
        EXPECT_EQ(specs.At(1).GetExtension(), "udi");
        EXPECT_EQ(specs.At(1).GetType(), STypeCode("udi"));
        // Sample files without a version are taken, "udi" files of any version too.
        EXPECT_EQ(model.GetPartition("Samp Lib").GetKinds().CheckTypeAndVersion(STypeCode("usmp"), 0xFFFFFFFF),
                  SPartition::CHECK_ACCEPTED);
    }
}

TEST(Dremo, RewritesTheOlderBackupLayout)
{
    CScratchFolder backup;
    backup.Write("Samples/Bank 1/a.udi", "a");
    backup.Write("Samples/Bank 1/sub/b.udi", "b");
    backup.Write("Samples/c.UDI", "c");
    backup.Write("Samples/d.usmp", "d");
    backup.Write("Programs/Bank 1/p.udg", "p");
    backup.Write("System/s.udsy", "s");
    // "Samples" becomes "Samp Lib" and "Programs" becomes "Program", while "System" keeps its
    // name. Files ending in ".udi" become ".usmp" at any depth, but "c.UDI" stays, since the match
    // minds case. The comparison is by position, so entries stand in listing order.
    const CListing converted = {
        "Program/", "Program/Bank 1/", "Program/Bank 1/p.udg", "Samp Lib/", "Samp Lib/Bank 1/",
        "Samp Lib/Bank 1/a.usmp", "Samp Lib/Bank 1/sub/", "Samp Lib/Bank 1/sub/b.usmp",
        "Samp Lib/c.UDI", "Samp Lib/d.usmp", "System/", "System/s.udsy",
    };

    CDremo model({5, 214, 626, 6, 0});
    // A bundle is taken without looking at the disk.
    EXPECT_EQ(model.CheckArchiveVersion(true, backup.GetPath(), 3), CProductBase::ARCHIVE_ACCEPTED);
    EXPECT_TRUE(CScratchFolder().List().empty());
    // The old name still leads the listing, so the bundle check renamed nothing.
    EXPECT_EQ(backup.List().front(), "Programs/");

    // The content version does not matter; a second run finds nothing left to do.
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(model.CheckArchiveVersion(false, backup.GetPath(), 9), CProductBase::ARCHIVE_ACCEPTED);
        EXPECT_EQ(backup.List(), converted);
        EXPECT_EQ(Sorvel::Test::ReadFile(backup.Path("Samp Lib/Bank 1/sub/b.usmp")), "b");
    }
    EXPECT_EQ(model.GetLastError(), "Success");
}

TEST(Dremo, RefusesABackupWhoseFoldersCannotBeRenamed)
{
    CScratchFolder backup;
    backup.Write("Samples/a.udi", "a");
    backup.Write("Samp Lib/b.usmp", "b");
    backup.Write("Programs/p.udg", "p");

    CDremo model({5, 214, 626, 6, 0});
    // "Samp Lib" already exists, so "Samples" has no free name to move to.
    EXPECT_EQ(model.CheckArchiveVersion(false, backup.GetPath(), 0),
              CProductBase::ARCHIVE_NOT_CONVERTED);
    EXPECT_NE(model.GetLastError(), "Success");
    EXPECT_TRUE(model.GetLastError().Contains("\"Samples\""));
    // Refusal does not undo or stop the other rename: "Programs" has become "Program". "a.udi"
    // keeps both its folder and its extension.
    EXPECT_EQ(backup.List(), (CListing{"Program/", "Program/p.udg", "Samp Lib/", "Samp Lib/b.usmp",
                                       "Samples/", "Samples/a.udi"}));
}

TEST(BackupFolders, RenameBackupFolder)
{
    CScratchFolder backup;
    // A missing source folder counts as success.
    EXPECT_TRUE(RenameBackupFolder(backup.GetPath(), "Missing", "Other"));
    backup.Write("Old/x", "x");
    EXPECT_TRUE(RenameBackupFolder(backup.GetPath(), "Old", "New"));
    EXPECT_EQ(backup.List(), (CListing{"New/", "New/x"}));
    // A file of the old name is no folder to rename.
    backup.Write("Old", "file");
    EXPECT_TRUE(RenameBackupFolder(backup.GetPath(), "Old", "New"));
    EXPECT_EQ(backup.List(), (CListing{"New/", "New/x", "Old"}));
}

TEST(Dremo, LibraryBanks)
{
    const CDremo model({5, 214, 626, 6, 0});
    std::vector<int> keys = {4};
    // This call appends and drops no duplicates: {4} grows to {4, -1}, then to {4, -1, -1}.
    // GetLibraryBanks below replaces the contents instead.
    model.GetRelatedLibraryBanks(7, keys);
    EXPECT_EQ(keys, (std::vector<int>{4, -1}));
    model.GetRelatedLibraryBanks(-1, keys);
    EXPECT_EQ(keys, (std::vector<int>{4, -1, -1}));
    EXPECT_EQ(model.GetLibraryBanks(CProductBase::LIBRARY_KIND_SAMPLE_LIBRARY, 0, keys), CProductBase::LIBRARY_BANKS_ANSWERED);
    EXPECT_EQ(keys, std::vector<int>{-1});
    EXPECT_TRUE(model.HasRequiredOSBuild());
    EXPECT_EQ(model.GetFileTypeName("udg"), "Ulvo Dremo Program");
}

} // namespace
