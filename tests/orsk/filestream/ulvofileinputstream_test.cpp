/*
 * Checks that a raw input stream can let go of its file and later go on at the same position, and
 * that this fails once the file is gone.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "orsk/filestream/metadata.h"
#include "orsk/filestream/ulvofileinputstream.h"
#include "tests/orsk/filestream/containerfiles.h"

using namespace Orsk::FileStream;
using namespace Sorvel::Test;

TEST(RawInput, SuspendedFilesResumeWhereTheyLeftOff)
{
    CContainerFolder folder;
    const wxString path = folder.Path("a.bin");
    const Bytes bytes = Pattern(100);
    WriteBytes(path, bytes);
    CMetaData meta;
    CUlvoFileInputStream in(path, &meta);
    uint8_t buffer[200];
    ASSERT_EQ(in.Read(buffer, 10).LastRead(), 10u);

    EXPECT_EQ(in.Suspend(), FS_SUCCESS);
    EXPECT_FALSE(in.IsFileOpen());
    EXPECT_FALSE(in.IsOk());
    EXPECT_EQ(in.Read(buffer, 10).LastRead(), 0u);
    EXPECT_EQ(in.Suspend(), FS_SUCCESS) << "suspending twice is harmless";

    EXPECT_EQ(in.Resume(), FS_SUCCESS);
    EXPECT_TRUE(in.IsFileOpen());
    EXPECT_EQ(in.Tell(), 10);
    // 10 of the 100 bytes were read before the suspension, so 90 are left; asking for 200 runs
    // into the end of the file.
    ASSERT_EQ(in.Read(buffer, sizeof buffer).LastRead(), 90u);
    EXPECT_TRUE(std::equal(bytes.begin() + 10, bytes.end(), buffer));
    EXPECT_EQ(in.GetReadResult(), FS_STREAM_EOF_ERROR);

    EXPECT_EQ(in.Suspend(), FS_SUCCESS);
    // Removed while suspended, because on POSIX systems a handle still open would outlive the
    // name.
    std::remove(path.fn_str());
    EXPECT_EQ(in.Resume(), FS_STREAM_OPEN_ERROR);
}
