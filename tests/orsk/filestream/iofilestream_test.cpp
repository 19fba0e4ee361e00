#include <gtest/gtest.h>
#include <chrono>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "orsk/filestream/mbin/iofilestream.h"
#include "orsk/filesystem/atomic/tempowner.h"
#include "tests/orsk/filestream/containerfiles.h"
#include "tests/support/islink.h"

using Orsk::FileStream::CIOFileStream;
using Sorvel::Test::CContainerFolder;
using Sorvel::Test::IsLink;

namespace {

wxString Write(const CContainerFolder& scratch, const char* name, const std::string& content)
{
    const wxString path = scratch.Path(name);
    Sorvel::Test::WriteBytes(path, Sorvel::Test::Bytes(content.begin(), content.end()));
    return path;
}

std::string ReadWholeFile(const wxString& path)
{
    const Sorvel::Test::Bytes bytes = Sorvel::Test::ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// The one hidden work file beside "target"; empty when there is none.
wxString WorkFile(const CContainerFolder& scratch)
{
    for (const std::string& name : scratch.List())
        if (name.rfind(Orsk::FileSystem::CTempOwner::Self().Prefix(true) + "target.", 0) == 0)
            return scratch.Path(name);
    return wxString();
}

} // namespace

// A link put at the stream's work file while it is written is not written through and does
// not become the target; in either mode the target keeps what it held.
TEST(CIOFileStream, ALinkPutAtItsWorkFileIsNeitherFollowedNorPlaced)
{
    namespace FileSystem = Orsk::FileSystem;
    for (const auto replace : {FileSystem::REPLACE_CONTENT, FileSystem::REPLACE_ENTRY}) {
        CContainerFolder scratch;
        const wxString victim = Write(scratch, "victim", "precious");
        const wxString target = Write(scratch, "target", "old");
        CIOFileStream stream(std::string(target.fn_str()), replace);
        ASSERT_TRUE(stream.IsOk());
        const wxString work = WorkFile(scratch);
        ASSERT_TRUE(work.EndsWith(".temp")) << work;
        ASSERT_EQ(::unlink(work.fn_str()), 0);
        ASSERT_EQ(::symlink(victim.fn_str(), work.fn_str()), 0);
        EXPECT_EQ(stream.Write("new", 3), 3u);
        EXPECT_EQ(stream.Commit(), Orsk::FileStream::FS_FILE_ERROR);
        EXPECT_EQ(ReadWholeFile(victim), "precious");
        EXPECT_EQ(ReadWholeFile(target), "old");
        EXPECT_TRUE(IsLink(work));
        EXPECT_FALSE(IsLink(target));
    }
}

// REPLACE_ENTRY is for the program's own work files: a link at the target is replaced, with
// the file getting a new file's mode; REPLACE_CONTENT writes where the link leads.
TEST(CIOFileStream, TheModeSaysWhetherALinkAtTheTargetIsFollowed)
{
    namespace FileSystem = Orsk::FileSystem;
    for (const auto replace : {FileSystem::REPLACE_CONTENT, FileSystem::REPLACE_ENTRY}) {
        CContainerFolder scratch;
        const wxString led = Write(scratch, "led", "old");
        const wxString target = scratch.Path("target");
        ASSERT_EQ(::symlink(led.fn_str(), target.fn_str()), 0);
        CIOFileStream stream(std::string(target.fn_str()), replace);
        ASSERT_EQ(stream.Write("new", 3), 3u);
        ASSERT_EQ(stream.Commit(), Orsk::FileStream::FS_SUCCESS);
        const bool entry = replace == FileSystem::REPLACE_ENTRY;
        EXPECT_EQ(IsLink(target), !entry);
        EXPECT_EQ(ReadWholeFile(led), entry ? "old" : "new");
        EXPECT_EQ(ReadWholeFile(target), "new");
    }
}

// The time given is the file's to the millisecond, before 1970 too, where a part of a second
// must count forward from the second below it.
TEST(CIOFileStream, TheFileTakesTheTimeGivenToTheMillisecond)
{
    const struct {
        int64_t ms;
        time_t seconds;
        long nanoseconds;
    } cases[] = {
        {1624530615250, 1624530615, 250000000},
        {0, 0, 0},
        {-1500, -2, 500000000},
        {-2000, -2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        CContainerFolder scratch;
        const wxString target = scratch.Path("target");
        CIOFileStream stream{std::string(target.fn_str())};
        ASSERT_EQ(stream.Write("new", 3), 3u);
        ASSERT_TRUE(stream.SetTimes(std::chrono::system_clock::time_point(std::chrono::milliseconds(c.ms))));
        ASSERT_EQ(stream.Commit(), Orsk::FileStream::FS_SUCCESS);
        struct stat status {};
        ASSERT_EQ(::stat(target.fn_str(), &status), 0);
        EXPECT_EQ(status.st_mtim.tv_sec, c.seconds);
        EXPECT_EQ(status.st_mtim.tv_nsec, c.nanoseconds);
        EXPECT_EQ(status.st_atim.tv_sec, c.seconds);
    }
}
