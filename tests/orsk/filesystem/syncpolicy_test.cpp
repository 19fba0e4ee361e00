#include <gtest/gtest.h>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "orsk/filesystem/nativepath.h"
#include "orsk/filesystem/atomic/syncpolicy.h"
#include "tests/support/scratchfolder.h"

using Orsk::FileSystem::ESyncPolicy;
using Orsk::FileSystem::GetSyncPolicy;
using Orsk::FileSystem::SetSyncPolicy;
using Orsk::FileSystem::SYNC_SKIPPED;
using Orsk::FileSystem::SYNC_TO_DISK;
using Orsk::FileSystem::SyncFile;
using Orsk::FileSystem::SyncFileSystem;
using Sorvel::Test::CScratchFolder;

namespace {

// The test programs skip syncing (their main sets it): a test of the program's own policy
// sets it for itself and puts the test programs' back afterwards.
class SyncPolicy : public testing::Test {
protected:
    void TearDown() override { SetSyncPolicy(m_previous); }

private:
    ESyncPolicy m_previous = GetSyncPolicy();
};

struct SSyncCase {
    const char* name;
    ESyncPolicy policy;
    bool openFile;  // a file of the scratch folder, else a descriptor already closed
    int result;
    int error;      // errno when the result is -1
};

const SSyncCase kSyncCases[] = {
    {"the program's policy syncs a file", SYNC_TO_DISK, true, 0, 0},
    // Only a call that reaches the kernel learns that the descriptor is gone.
    {"the program's policy reaches the disk and reports its refusal", SYNC_TO_DISK, false, -1, EBADF},
    {"the tests' policy leaves a file to the kernel", SYNC_SKIPPED, true, 0, 0},
    {"the tests' policy asks the kernel nothing", SYNC_SKIPPED, false, 0, 0},
};

} // namespace

TEST_F(SyncPolicy, SyncsThroughTheKernelUnlessSkipped)
{
    CScratchFolder folder;
    for (const SSyncCase& c : kSyncCases) {
        SCOPED_TRACE(c.name);
        SetSyncPolicy(c.policy);
        const std::string path = Orsk::FileSystem::NativePath(folder.GetPath() + "/file");
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "data", 4), 4);
        if (!c.openFile) {
            ::close(fd);
            fd = -1;
        }
        for (int (*sync)(int) : {SyncFile, SyncFileSystem}) {
            errno = 0;
            EXPECT_EQ(sync(fd), c.result);
            if (c.result != 0) {
                EXPECT_EQ(errno, c.error);
            }
        }
        if (fd >= 0)
            ::close(fd);
    }
}
