#include <gtest/gtest.h>
#include <string>

#include "orsk/filesystem/atomicfileoutputstream.h"
#include "orsk/filesystem/filesystem.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/scratchfolder.h"

using Orsk::FileSystem::CAtomicFileOutputStream;
using Sorvel::Test::CFileSizeLimit;
using Sorvel::Test::CScratchFolder;
using Sorvel::Test::ReadFile;

TEST(CAtomicFileOutputStream, CommitPutsTheWholeFileInPlace)
{
    CScratchFolder scratch;
    const wxString target = scratch.Path("out.bin");
    {
        CAtomicFileOutputStream out(target);
        ASSERT_TRUE(out.IsOk());
        out.Write("....payload", 11);
        EXPECT_FALSE(wxFileExists(target));   // nothing visible before the commit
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
        CAtomicFileOutputStream out(target);
        out.Write("new", 3);
    }
    EXPECT_EQ(ReadFile(target), "old");
    EXPECT_EQ(scratch.List(), std::vector<std::string>{"out.bin"});

    CAtomicFileOutputStream out(target);
    out.Write("new", 3);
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
        CFileSizeLimit limit(100 * 1024);
        CAtomicFileOutputStream out(target);
        out.Write(block.data(), block.size());
        EXPECT_TRUE(out.IsOk());
        out.Write(block.data(), block.size());
        EXPECT_FALSE(out.IsOk());
        EXPECT_LT(out.LastWrite(), block.size());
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
    out.Write("x", 1);
    EXPECT_FALSE(out.Commit());
    EXPECT_TRUE(scratch.List().empty());
}
