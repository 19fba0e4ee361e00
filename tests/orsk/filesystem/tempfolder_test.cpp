/*
 * Exercises temporary folders on the real file system, from creation through Clear to removal,
 * which comes either with the owning object or when CAppExit::RunAll runs.
 */
#include <gtest/gtest.h>

#include "orsk/appexit/appexit.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/filesystem/tempfolder.h"
#include "tests/support/envoverride.h"

using namespace Orsk::FileSystem;
using Sorvel::Test::CEnvOverride;

TEST(CTempFolder, EveryFolderIsNewAndUnderTheTemporaryFolder)
{
    CTempFolder first(CTempFolder::Mode_RemoveWithOwner);
    CTempFolder second(CTempFolder::Mode_RemoveWithOwner);
    ASSERT_TRUE(first.IsOk());
    ASSERT_TRUE(second.IsOk());
    EXPECT_NE(first.GetPath(), second.GetPath());
    EXPECT_TRUE(DirExists(first.GetPath()));
    EXPECT_TRUE(first.GetPath().StartsWith(GetTempDir()));
}

TEST(CTempFolder, OwnedFolderGoesWithItsOwner)
{
    wxString path;
    {
        CTempFolder folder(CTempFolder::Mode_RemoveWithOwner);
        // The path is copied out because the object is gone by the time the folder is looked for.
        // The subfolder makes the removal deal with a tree that is not empty.
        path = folder.GetPath();
        ASSERT_TRUE(MakeDir(path + "/sub"));
    }
    EXPECT_FALSE(DirExists(path));
}

TEST(CTempFolder, ExitFolderSurvivesItsOwnerUntilExit)
{
    wxString path;
    {
        CTempFolder folder(CTempFolder::Mode_KeepUntilExit);
        path = folder.GetPath();
        ASSERT_TRUE(MakeDir(path + "/sub"));
    }
    EXPECT_TRUE(DirExists(path));
    // Running the exit work by hand lets the removal be seen while the test process still lives.
    Orsk::CAppExit::RunAll();
    EXPECT_FALSE(DirExists(path));
}

TEST(CTempFolder, ClearEmptiesOrRemakesTheFolder)
{
    CTempFolder folder(CTempFolder::Mode_RemoveWithOwner);
    ASSERT_TRUE(MakeDir(folder.GetPath() + "/sub/deeper"));
    EXPECT_EQ(folder.Clear(), 0);
    EXPECT_TRUE(DirExists(folder.GetPath()));
    EXPECT_FALSE(DirExists(folder.GetPath() + "/sub"));

    // Removed behind the object's back: Clear has to make the folder again at the same path and
    // still return 0.
    ASSERT_TRUE(RemoveTree(folder.GetPath()));
    EXPECT_EQ(folder.Clear(), 0);
    EXPECT_TRUE(DirExists(folder.GetPath()));
}

TEST(CTempFolder, FailureIsReported)
{
    // Nobody, not even the administrator, can make a folder in /proc.
    if (!DirExists("/proc"))
        GTEST_SKIP() << "no /proc";
    // Must stand before the constructor, since making the folder is the step that has to fail.
    CEnvOverride tmp("TMPDIR", "/proc");
    CTempFolder folder(CTempFolder::Mode_RemoveWithOwner);
    EXPECT_FALSE(folder.IsOk());
    EXPECT_TRUE(folder.GetPath().empty());
    EXPECT_EQ(folder.Clear(), 1);
}
