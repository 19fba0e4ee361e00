/*
 * Tests an output stream that keeps what is written away from the target until Commit puts it
 * there in one step. Without a commit, or after a failed write, the old file must stand. Many
 * tests list the folder afterwards, which would reveal a temporary file left behind. The later
 * tests cover what a replacement must respect: the file's mode, links that lead to it and a
 * read-only target.
 */
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "orsk/filesystem/atomicfileoutputstream.h"
#include "orsk/filesystem/filesystem.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/unprivileged.h"

using Orsk::FileSystem::CAtomicFileOutputStream;
using Sorvel::Test::CFileSizeLimit;
using Sorvel::Test::CScratchFolder;
using Sorvel::Test::ReadFile;

TEST(CAtomicFileOutputStream, CommitPutsTheWholeFileInPlace)
{
    CScratchFolder scratch;
    const wxString target = scratch.Path("out.bin");
    {
        // In a block of its own, so that the stream is gone before the folder is listed.
        CAtomicFileOutputStream out(target);
        ASSERT_TRUE(out.IsOk());
        out.Write("....payload", 11);
        EXPECT_FALSE(wxFileExists(target));   // nothing visible before the commit
        // Going back overwrites the four dots in place: 4 and 7 bytes were written, and the length
        // stays 11.
        out.SeekO(0);
        out.Write("HEAD", 4);                 // a header written last
        EXPECT_EQ(out.GetLength(), 11);
        EXPECT_TRUE(out.Commit());
    }
    EXPECT_EQ(ReadFile(target), "HEADpayload");
    EXPECT_EQ(scratch.List(), std::vector<std::string>{"out.bin"});
}

TEST(CAtomicFileOutputStream, WithoutCommitTheOldFileStays)
{
    CScratchFolder scratch;
    const wxString target = scratch.Write("out.bin", "old");
    {
        // Destroyed without a commit, which has to drop the new content and its temporary file.
        CAtomicFileOutputStream out(target);
        out.Write("new", 3);
    }
    EXPECT_EQ(ReadFile(target), "old");
    EXPECT_EQ(scratch.List(), std::vector<std::string>{"out.bin"});

    CAtomicFileOutputStream out(target);
    out.Write("new", 3);
    // Discarding is final: a commit afterwards fails and leaves the old file alone.
    out.Discard();
    EXPECT_FALSE(out.Commit());
    EXPECT_EQ(ReadFile(target), "old");
}

TEST(CAtomicFileOutputStream, FullDiskIsAnErrorNotATruncatedFile)
{
    CScratchFolder scratch;
    const wxString target = scratch.Write("out.bin", "old");
    const std::string block(64 * 1024, 'x');
    {
        // The first block of 64 KiB fits under 100 KiB; the second would reach 128 KiB and is cut
        // short. Declared before the stream, the limit still holds while the stream cleans up, and
        // it ends with the block.
        CFileSizeLimit limit(100 * 1024);
        CAtomicFileOutputStream out(target);
        out.Write(block.data(), block.size());
        EXPECT_TRUE(out.IsOk());
        out.Write(block.data(), block.size());
        EXPECT_FALSE(out.IsOk());
        EXPECT_LT(out.LastWrite(), block.size());
        // One failed write is enough to refuse the commit, though part of the data was written.
        EXPECT_FALSE(out.Commit());
    }
    EXPECT_EQ(ReadFile(target), "old");
    EXPECT_EQ(scratch.List(), std::vector<std::string>{"out.bin"});
}

TEST(CAtomicFileOutputStream, TargetInAMissingFolderFails)
{
    CScratchFolder scratch;
    CAtomicFileOutputStream out(scratch.Path("missing/out.bin"));
    EXPECT_FALSE(out.IsOk());
    // Writing to a stream that did not open must do no harm, and the missing folder is not
    // created.
    out.Write("x", 1);
    EXPECT_FALSE(out.Commit());
    EXPECT_TRUE(scratch.List().empty());
}

namespace {

// lstat does not follow links, so a link reports its own type. A path that cannot be examined
// gives 0, which is neither a link nor a regular file.
mode_t ModeOf(const wxString& path)
{
    struct stat info {};
    return ::lstat(path.fn_str(), &info) == 0 ? info.st_mode : 0;
}

// Only the commit is reported: a failed open or write before it has to show up there.
bool Replace(const wxString& target, const std::string& content,
             CAtomicFileOutputStream::EReplace replace = CAtomicFileOutputStream::REPLACE_CONTENT)
{
    CAtomicFileOutputStream out(target, replace);
    out.Write(content.data(), content.size());
    return out.Commit();
}

} // namespace

// Replacing a file changes its content, nothing else: not its mode, not a link that leads to it.
TEST(CAtomicFileOutputStream, ReplacingKeepsTheModeAndTheLink)
{
    CScratchFolder scratch;
    const wxString file = scratch.Write("data/private.txt", "old");
    // Narrower than the mode a new file commonly gets, so a replacement that does not carry the
    // mode over is noticed.
    ASSERT_EQ(::chmod(file.fn_str(), 0600), 0);
    ASSERT_TRUE(Replace(file, "new"));
    EXPECT_EQ(ReadFile(file), "new");
    // The mask keeps the permission bits and drops the file type.
    EXPECT_EQ(ModeOf(file) & 07777, 0600u);

    const wxString link = scratch.Path("link.txt");
    // Such a target is resolved from the folder of the link, not from the working directory.
    ASSERT_EQ(::symlink("data/private.txt", link.fn_str()), 0);   // relative to its folder
    ASSERT_TRUE(Replace(link, "through the link"));
    EXPECT_TRUE(S_ISLNK(ModeOf(link)));
    EXPECT_EQ(ReadFile(file), "through the link");
    EXPECT_EQ(ModeOf(file) & 07777, 0600u);

    // A link to a file not there yet makes it where the link leads.
    const wxString dangling = scratch.Path("dangling.txt");
    ASSERT_EQ(::symlink(scratch.Path("data/later.txt").fn_str(), dangling.fn_str()), 0);
    ASSERT_TRUE(Replace(dangling, "later"));
    EXPECT_TRUE(S_ISLNK(ModeOf(dangling)));
    EXPECT_EQ(ReadFile(scratch.Path("data/later.txt")), "later");

    // As a rename would, the entry itself gives way.
    ASSERT_TRUE(Replace(link, "entry", CAtomicFileOutputStream::REPLACE_ENTRY));
    // The link has become a regular file, and the file it led to keeps its content.
    EXPECT_TRUE(S_ISREG(ModeOf(link)));
    EXPECT_EQ(ReadFile(file), "through the link");
    EXPECT_EQ(scratch.List(), (std::vector<std::string>{"dangling.txt", "data/", "data/later.txt",
                                                        "data/private.txt", "link.txt"}));
}

TEST(CAtomicFileOutputStream, AReadOnlyFileIsRefusedAsAPlainOpenWould)
{
    CScratchFolder scratch;
    const wxString folder = scratch.Path("shared");
    ASSERT_TRUE(Orsk::FileSystem::MakeDir(folder));
    // Reachable and writable for the unprivileged user, so that only the file's mode refuses.
    ASSERT_EQ(::chmod(scratch.GetPath().fn_str(), 0755), 0);
    ASSERT_EQ(::chmod(folder.fn_str(), 0777), 0);
    const wxString file = scratch.Write("shared/locked.txt", "keep");
    // The folder is writable, so a rename over the file would succeed whatever the file's mode.
    // The stream has to look at the target's mode itself.
    ASSERT_EQ(::chmod(file.fn_str(), 0444), 0);
    const wxString open = scratch.Write("shared/open.txt", "old");
    ASSERT_EQ(::chmod(open.fn_str(), 0666), 0);

    // Root may write in spite of the mode bits, so the attempt has to run without those rights.
    EXPECT_TRUE(Sorvel::Test::RunUnprivileged([&] {
        CAtomicFileOutputStream out(file);
        out.Write("lost", 4);
        const bool refused = !out.IsOk() && !out.Commit();
        // The folder itself is open to the user: only the file's mode refused.
        return refused && Replace(open, "new");
    }));
    EXPECT_EQ(ReadFile(file), "keep");
    EXPECT_EQ(ReadFile(open), "new");
    EXPECT_EQ(scratch.List(), (std::vector<std::string>{"shared/", "shared/locked.txt", "shared/open.txt"}));
}
