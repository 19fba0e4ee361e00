/*
 * Exercises the file system helpers on real files in scratch folders: testing for and making
 * folders, removing trees, moving, listing, times, path parts and per-user folders. The greatest
 * care goes to removal, which must refuse the root and the home folder however the path is spelled
 * and must not reach through links. Those tests point HOME at a scratch folder before they try
 * anything. Links are made with symlink and files are read back to see what was really touched.
 */
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/datetime.h>
#include <wx/utils.h>

#include "orsk/filesystem/file.h"
#include "orsk/filesystem/filesystem.h"
#include "tests/support/envoverride.h"
#include "tests/support/islink.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/userenvironment.h"

using namespace Orsk::FileSystem;
using Sorvel::Test::CEnvOverride;
using Sorvel::Test::CScratchFolder;
using Sorvel::Test::IsLink;
using Sorvel::Test::ReadFile;

namespace {

// A failed assertion leaves only this helper, not the calling test, although the test is marked as
// failed.
void Link(const wxString& target, const wxString& link)
{
    ASSERT_EQ(::symlink(target.fn_str(), link.fn_str()), 0);
}

} // namespace

TEST(DirExists, EmptyTrailingSeparatorAndFiles)
{
    CScratchFolder scratch;
    scratch.Write("file.txt", "x");
    EXPECT_FALSE(DirExists(""));
    EXPECT_TRUE(DirExists(scratch.GetPath()));
    // A trailing separator makes no difference.
    EXPECT_TRUE(DirExists(scratch.GetPath() + "/"));
    EXPECT_FALSE(DirExists(scratch.Path("file.txt")));
    EXPECT_FALSE(DirExists(scratch.Path("missing")));
    EXPECT_TRUE(FileExists(scratch.Path("file.txt")));
    // A folder exists but is no file, so the two functions exclude each other here.
    EXPECT_FALSE(FileExists(scratch.GetPath()));
}

TEST(MakeDir, CreatesEveryMissingParent)
{
    CScratchFolder scratch;
    EXPECT_TRUE(MakeDir(scratch.Path("x/y/z")));
    EXPECT_TRUE(DirExists(scratch.Path("x/y/z")));
    // Success means that the folder is there afterwards, not that this call made it.
    EXPECT_TRUE(MakeDir(scratch.Path("x/y/z")));   // already there
    EXPECT_TRUE(MakeDir(scratch.Path("top/")));    // trailing separator
    EXPECT_TRUE(DirExists(scratch.Path("top")));
}

TEST(MakeDir, FailsWhereAFileIsInTheWay)
{
    CScratchFolder scratch;
    scratch.Write("file", "x");
    EXPECT_FALSE(MakeDir(scratch.Path("file")));
    // A file cannot serve as a parent, so nothing can be made below it.
    EXPECT_FALSE(MakeDir(scratch.Path("file/sub")));
    EXPECT_FALSE(MakeDir(""));
}

TEST(RemoveTree, RemovesEverythingHiddenIncluded)
{
    CScratchFolder scratch;
    scratch.Write("tree/a.txt", "a");
    scratch.Write("tree/.hidden", "h");
    scratch.Write("tree/sub/deeper/b.txt", "b");
    // An empty folder has no file to lead to it, so it has to be removed on its own account.
    MakeDir(scratch.Path("tree/empty"));
    EXPECT_TRUE(RemoveTree(scratch.Path("tree")));
    EXPECT_FALSE(DirExists(scratch.Path("tree")));
    EXPECT_TRUE(RemoveTree(scratch.Path("tree")));   // a missing folder is done
}

TEST(RemoveTree, NeverFollowsALink)
{
    CScratchFolder scratch;
    scratch.Write("outside/keep.txt", "keep");
    scratch.Write("tree/a.txt", "a");
    // Three ways to leave the tree: a link to a folder, a link to a file, and a link that is
    // itself the path to remove.
    Link(scratch.Path("outside"), scratch.Path("tree/link"));
    Link(scratch.Path("outside/keep.txt"), scratch.Path("tree/filelink"));
    Link(scratch.Path("outside"), scratch.Path("toplink"));

    EXPECT_TRUE(RemoveTree(scratch.Path("tree")));
    EXPECT_FALSE(DirExists(scratch.Path("tree")));
    // Here the link itself is the thing to remove. It goes, while the folder behind it and its
    // file stay.
    EXPECT_TRUE(RemoveTree(scratch.Path("toplink")));
    EXPECT_FALSE(IsLink(scratch.Path("toplink")));
    EXPECT_EQ(ReadFile(scratch.Path("outside/keep.txt")), "keep");
}

TEST(RemoveTree, RefusesRootHomeAndShortPaths)
{
    CScratchFolder scratch;
    scratch.Write("home/canary", "alive");
    // HOME points elsewhere, so that a fault cannot reach the real home folder.
    const CEnvOverride home("HOME", std::string(scratch.Path("home").fn_str()));
    // Besides the empty path and the roots there are very short paths and several spellings of the
    // home folder. "home/sub/.." leads back to home although sub does not exist, and "/tmp/.." is
    // the root.
    const wxString refused[] = {
        "", "/", "//", "/ab", "C:\\",
        scratch.Path("home"), scratch.Path("home/"), scratch.Path("home/."),
        scratch.Path("home/sub/.."), "/..", "/tmp/..",
    };
    for (const wxString& path : refused)
        EXPECT_FALSE(RemoveTree(path)) << path;
    // A refusal has to come before the first deletion, so the file must have survived every
    // attempt.
    EXPECT_EQ(ReadFile(scratch.Path("home/canary")), "alive");
}

// Links to stand-ins for the root and the home folder: whatever a path spells, the guard
// judges where it really leads. The stand-in root holds the stand-in home, as the real one does.
TEST(RemoveTree, RefusesRootAndHomeReachedThroughALink)
{
    CScratchFolder scratch;
    scratch.Write("root/canary", "alive");
    scratch.Write("root/home/canary", "alive");
    scratch.Write("other/canary", "gone");
    // The guard takes the home folder from HOME. It must be set before the first removal.
    const CEnvOverride home("HOME", std::string(scratch.Path("root/home").fn_str()));
    MakeDir(scratch.Path("tmp"));
    Link(scratch.Path("root"), scratch.Path("tmp/link-to-root"));
    Link(scratch.Path("root/home"), scratch.Path("tmp/link-to-home"));
    Link(scratch.Path("other"), scratch.Path("tmp/link-to-other"));

    // The text of a path can mislead: "tmp/link-to-home/.." looks like tmp, but the link is
    // followed first and the parent of root/home is root. In the same way
    // "tmp/link-to-other/../root" ends in root. The plain path to root is refused because the home
    // folder lies inside it.
    const wxString refused[] = {
        scratch.Path("tmp/link-to-root/."), scratch.Path("tmp/link-to-home/."),
        scratch.Path("tmp/link-to-home/.."), scratch.Path("tmp/link-to-root/home"),
        scratch.Path("tmp/link-to-root/home/"), scratch.Path("root"),
        scratch.Path("tmp/link-to-other/../root"),
    };
    for (const wxString& path : refused) {
        EXPECT_FALSE(RemoveTree(path)) << path;
        EXPECT_FALSE(EmptyDir(path)) << path;
    }
    EXPECT_EQ(ReadFile(scratch.Path("root/canary")), "alive");
    EXPECT_EQ(ReadFile(scratch.Path("root/home/canary")), "alive");

    // A folder reached through a link that is neither is removed where it lies.
    EXPECT_TRUE(EmptyDir(scratch.Path("tmp/link-to-other/.")));
    // EmptyDir went through the link and cleared the folder it leads to.
    EXPECT_FALSE(FileExists(scratch.Path("other/canary")));
    // The "/." at the end names the folder behind the link, so that folder is removed. Without it
    // the link itself would go, as toplink did above.
    EXPECT_TRUE(RemoveTree(scratch.Path("tmp/link-to-other/.")));
    EXPECT_FALSE(DirExists(scratch.Path("other")));
    EXPECT_TRUE(IsLink(scratch.Path("tmp/link-to-root")));
}

TEST(EmptyDir, KeepsTheFolder)
{
    CScratchFolder scratch;
    scratch.Write("tree/a.txt", "a");
    scratch.Write("tree/sub/.b", "b");
    // Everything inside goes, hidden files in sub-folders included, and only the folder itself is
    // left.
    EXPECT_TRUE(EmptyDir(scratch.Path("tree")));
    EXPECT_TRUE(DirExists(scratch.Path("tree")));
    EXPECT_EQ(scratch.List(), std::vector<std::string>{"tree/"});
}

TEST(MoveFile, RenamesReplacingAnExistingFile)
{
    CScratchFolder scratch;
    scratch.Write("from.txt", "new");
    scratch.Write("to.txt", "old");
    // An existing target is overwritten without a question.
    EXPECT_TRUE(MoveFile(scratch.Path("from.txt"), scratch.Path("to.txt")));
    EXPECT_FALSE(FileExists(scratch.Path("from.txt")));
    EXPECT_EQ(ReadFile(scratch.Path("to.txt")), "new");

    scratch.Write("dir/inner.txt", "inner");
    // Works for a whole folder too, contents included.
    EXPECT_TRUE(MoveFile(scratch.Path("dir"), scratch.Path("moved")));
    EXPECT_EQ(ReadFile(scratch.Path("moved/inner.txt")), "inner");

    EXPECT_FALSE(MoveFile(scratch.Path("missing"), scratch.Path("x")));
}

TEST(MoveFile, CopiesAcrossFileSystems)
{
    // Shared memory is a file system of its own on Linux.
    struct stat shm {};
    // The device numbers tell whether the two folders are on different file systems. If they are
    // equal, a plain rename would do and the copy would not be tested, so the test is skipped.
    struct stat tmp {};
    CScratchFolder scratch;
    if (::stat("/dev/shm", &shm) != 0 || ::stat(scratch.GetPath().fn_str(), &tmp) != 0
        || shm.st_dev == tmp.st_dev || ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no second file system to move to";

    // The process id keeps test runs at the same time from using the same name.
    const wxString target = wxString::Format("/dev/shm/sorvel-move-%d.txt", int(::getpid()));
    const wxString source = scratch.Write("from.txt", "payload");
    // Long past, so a copy that merely got the current time would be noticed.
    const wxDateTime time(1, wxDateTime::Mar, 2021, 10, 20, 31);
    ASSERT_TRUE(SetFileTimes(source, time, time, time));

    EXPECT_TRUE(MoveFile(source, target));
    EXPECT_FALSE(FileExists(source));
    EXPECT_EQ(ReadFile(target), "payload");
    EXPECT_EQ(GetModificationTime(target), time);
    // The target lies outside the scratch folder and has to be removed here. The checks above do
    // not end the test, so this line is reached even when they fail.
    RemoveFile(target);
}

TEST(ListDir, FilesAndFoldersAtAnyDepthWithoutFollowingLinks)
{
    CScratchFolder scratch;
    scratch.Write("a.txt", "a");
    scratch.Write(".hidden", "h");
    scratch.Write("sub/b.txt", "b");
    scratch.Write("sub/deep/c.txt", "c");
    // Leads back to the top folder, so a listing that followed it would go round in circles.
    Link(scratch.GetPath(), scratch.Path("sub/loop"));

    wxArrayString files;
    wxArrayString folders;
    ListDir(scratch.GetPath(), files, folders);
    // Sorted because the order of a directory listing is not fixed, while the folders below are
    // checked by position.
    files.Sort();
    folders.Sort();
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0], scratch.Path("sub"));
    EXPECT_EQ(folders[1], scratch.Path("sub/deep"));
    for (const char* name : {".hidden", "a.txt", "sub/b.txt", "sub/deep/c.txt"})
        EXPECT_NE(files.Index(scratch.Path(name)), wxNOT_FOUND) << name;
    // Nothing may be listed by way of the link. Whether the link itself appears among the files is
    // left open.
    for (const wxString& file : files)
        EXPECT_FALSE(file.Contains("loop/")) << file;

    wxArrayString none;
    // A missing folder leaves the arrays as they were.
    ListDir(scratch.Path("missing"), none, none);
    EXPECT_TRUE(none.empty());
}

TEST(FileTimes, SetAndReadBack)
{
    CScratchFolder scratch;
    const wxString path = scratch.Write("f.bin", "x");
    const wxDateTime access(2, wxDateTime::Feb, 2019, 8, 0, 1);
    const wxDateTime modification(3, wxDateTime::Apr, 2020, 12, 0, 5);
    // The third time is passed but not read back: the null pointer below leaves it out.
    EXPECT_TRUE(SetFileTimes(path, access, modification, wxDateTime(1, wxDateTime::Jan, 2000)));

    wxDateTime readAccess;
    wxDateTime readModification;
    EXPECT_TRUE(GetFileTimes(path, &readAccess, &readModification, nullptr));
    EXPECT_EQ(readAccess, access);
    EXPECT_EQ(readModification, modification);
    EXPECT_EQ(GetModificationTime(path), modification);

    // A missing file gives an invalid date, which callers have to test for before they use it.
    EXPECT_FALSE(GetModificationTime(scratch.Path("missing")).IsValid());
    EXPECT_FALSE(SetFileTimes(scratch.Path("missing"), access, modification, modification));
}

TEST(SplitPath, FolderNameAndExtension)
{
    wxString folder;
    wxString name;
    wxString extension;
    // Only the last dot separates the extension, so "tar" stays in the name, and the folder comes
    // without a trailing separator.
    SplitPath("/a/b/name.tar.usp", &folder, &name, &extension);
    EXPECT_EQ(folder, "/a/b");
    EXPECT_EQ(name, "name.tar");
    EXPECT_EQ(extension, "usp");
}

TEST(StandardPaths, PerUserFoldersNameTheApplication)
{
    EXPECT_TRUE(DirExists(GetTempDir()));
    EXPECT_FALSE(GetUserDataDir().empty());
    EXPECT_FALSE(GetUserLocalDataDir().empty());
    // Compares addresses: each call returns the same object.
    EXPECT_EQ(&GetStandardPaths(), &GetStandardPaths());
}

TEST(CFile, NamePartsSizeAndRemove)
{
    CScratchFolder scratch;
    CFile file(scratch.Write("Grand Piano.upno", "12345"));
    EXPECT_TRUE(file.Exists());
    EXPECT_EQ(file.GetExt(), "upno");
    EXPECT_EQ(file.GetName(), "Grand Piano");
    EXPECT_EQ(file.GetFullName(), "Grand Piano.upno");
    EXPECT_EQ(file.GetFullPath(), scratch.Path("Grand Piano.upno"));
    EXPECT_EQ(file.GetSize(), 5);
    EXPECT_TRUE(file.Remove());
    EXPECT_FALSE(file.Exists());
    // -1 sets a missing file apart from an empty one.
    EXPECT_EQ(file.GetSize(), -1);
    // Unlike RemoveTree, removing what is no longer there counts as a failure.
    EXPECT_FALSE(file.Remove());
}

TEST(StandardPaths, DataFoldersFollowXdgAndFoldersCompareByWholeComponents)
{
    Sorvel::Test::CUserEnvironment user;
    const wxString data = user.GetHome() + "/data";
    // Set before the folders are asked for, as they are worked out from this variable.
    wxSetEnv("XDG_DATA_HOME", data);
    // The slash demands a folder below the data folder, not one whose name merely begins the same
    // way.
    EXPECT_TRUE(GetUserDataDir().StartsWith(data + "/"));
    EXPECT_EQ(GetUserLocalDataDir(), GetUserDataDir());

    // "/tmpfiles" begins with "/tmp" but is another component, so it is outside. "/tmp/../home" is
    // resolved first and becomes "/home". A folder counts as inside itself, with or without a
    // trailing separator, and an empty path is inside nothing here.
    struct SCase {
        const char* path;
        const char* folder;
        bool inside;
    } cases[] = {
        {"/tmp", "/tmp", true},          {"/tmp/a/b", "/tmp", true},   {"/tmp/../home", "/tmp", false},
        {"/home/u/tmp/x", "/tmp", false}, {"/tmpfiles", "/tmp", false}, {"/tmp/", "/tmp", true},
        {"", "/tmp", false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(IsSameOrInside(c.path, c.folder), c.inside) << c.path << " in " << c.folder;
}
