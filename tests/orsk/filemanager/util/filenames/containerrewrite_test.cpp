/*
 * Tests rewriting the bank and location stored in a container file, and reading a number from the
 * header inside a file's payload. The rewrite tests write a container into a scratch folder, call
 * RewriteMetaData() and read the place and payload back. Where the rewrite must fail, they compare
 * the file's bytes with those from before. Several also list the folder, so that a temporary file
 * left behind is noticed after success and failure alike.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "orsk/filemanager/util/filenames/containerrewrite.h"
#include "orsk/filestream/result.h"
#include "tests/support/containerwriter.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/scratchfolder.h"

namespace {

using namespace Orsk::FileManager::Util;
using Sorvel::Test::CScratchFolder;
using Sorvel::Test::ReadPayload;
using Sorvel::Test::ReadStoredPlace;
using Sorvel::Test::SContainerFile;
using Sorvel::Test::SStoredPlace;
using Sorvel::Test::WriteContainer;

class RewriteMetaDataTest : public testing::Test {
protected:
    // Writes to the same path on every call, so a later call in a test replaces the earlier file.
    // The default place 1, 30 differs from the places the tests ask for, which gives the rewrite
    // something to do.
    wxString Program(const std::string& payload, int bank = 1, int location = 30)
    {
        const wxString path = m_folder.Path("Program/Bank B/Grand.ub3f");
        WriteContainer(path, SContainerFile{"ub3f", bank, location, 6, payload});
        return path;
    }

    CScratchFolder m_folder;
};

TEST_F(RewriteMetaDataTest, RecordsTheNewPlaceAndKeepsThePayload)
{
    // Around the copy block of 64 KiB: empty, one byte, exactly one block, one block and a
    // byte.
    for (const size_t size : {size_t(0), size_t(1), size_t(65535), size_t(65536), size_t(65537),
                              size_t(200000)}) {
        // The bytes run 7, 38, 69 and so on, wrapping from 255 at i = 8 to 30 at i = 9. Neighbours
        // differ, so a lost, doubled or swapped byte shows in the comparison.
        std::string payload(size, '\0');
        for (size_t i = 0; i < size; ++i)
            payload[i] = static_cast<char>(i * 31 + 7);
        const wxString path = Program(payload);
        ASSERT_EQ(RewriteMetaData(path, 3, 5, true), REWRITE_DONE) << size;
        EXPECT_EQ(ReadStoredPlace(path), (SStoredPlace{3, 5})) << size;
        EXPECT_EQ(ReadPayload(path), payload) << size;
        EXPECT_EQ(m_folder.List(), (std::vector<std::string>{
                                       "Program/", "Program/Bank B/", "Program/Bank B/Grand.ub3f"}));
    }
}

TEST_F(RewriteMetaDataTest, SamePlaceWritesNothing)
{
    const wxString path = Program("data", 2, 7);
    const std::string before = Sorvel::Test::ReadFile(path);
    // The stored place is already the wanted one, which counts as success and not as an error.
    EXPECT_EQ(RewriteMetaData(path, 2, 7, false), REWRITE_DONE);
    EXPECT_EQ(Sorvel::Test::ReadFile(path), before);
}

TEST_F(RewriteMetaDataTest, UnreadableFileReportsItsOpenStatus)
{
    // The status of opening the file is handed on as it is; REWRITE_FAILED is what a failed copy
    // gives, as a later test shows.
    EXPECT_EQ(RewriteMetaData(m_folder.Path("missing.ub3f"), 1, 1, false),
              Orsk::FileStream::FS_STREAM_ERROR);
    // A container cut short: its header promises more than is there.
    const wxString path = Program(std::string(1000, 'x'));
    std::string bytes = Sorvel::Test::ReadFile(path);
    bytes.resize(bytes.size() - 10);
    m_folder.Write("Program/Bank B/Grand.ub3f", bytes);
    const int status = RewriteMetaData(path, 1, 1, true);
    // Which error a shortened file gives is left open; what counts is that it is no success and
    // that the file stays as it was.
    EXPECT_NE(status, REWRITE_DONE);
    EXPECT_EQ(Sorvel::Test::ReadFile(path), bytes);
}

TEST_F(RewriteMetaDataTest, FailedCopyKeepsTheOriginalAndLeavesNoTemporary)
{
    // Three times the limit set below: the first block of 65536 bytes fits into 100000, but the
    // whole copy cannot, so writing breaks off partway.
    const std::string payload(300000, 'p');
    const wxString path = Program(payload);
    const std::string before = Sorvel::Test::ReadFile(path);
    {
        // The limit starts after the original is written and ends with this block, before the
        // results are read back.
        Sorvel::Test::CFileSizeLimit full(100000);
        EXPECT_EQ(RewriteMetaData(path, 4, 4, false), REWRITE_FAILED);
    }
    EXPECT_EQ(Sorvel::Test::ReadFile(path), before);
    EXPECT_EQ(m_folder.List(), (std::vector<std::string>{"Program/", "Program/Bank B/",
                                                         "Program/Bank B/Grand.ub3f"}));
}

// With the check left to the copy, a damaged container must not come out as one that
// passes its check under a fresh CRC.
TEST_F(RewriteMetaDataTest, ADamagedContainerIsNotRewrittenWithoutItsCheck)
{
    const wxString path = Program(std::string(1000, 'd'));
    std::string bytes = Sorvel::Test::ReadFile(path);
    // Flipping one bit leaves the length and the header as they were, so only the checksum can
    // tell that the file is damaged.
    bytes[500] ^= 0x20;   // a payload byte
    m_folder.Write("Program/Bank B/Grand.ub3f", bytes);
    // With false nothing is verified ahead and the copy itself has to notice the damage; the
    // status is the same either way. The second pass uses the same file, which the first must have
    // left untouched.
    for (const bool verify : {false, true}) {
        EXPECT_EQ(RewriteMetaData(path, 3, 5, verify), Orsk::FileStream::FS_CHECKSUM_ERROR) << verify;
        EXPECT_EQ(Sorvel::Test::ReadFile(path), bytes);
        EXPECT_EQ(m_folder.List(), (std::vector<std::string>{"Program/", "Program/Bank B/",
                                                             "Program/Bank B/Grand.ub3f"}));
    }
}

// The copy once lay at the file's name with ".temp" appended: whatever is found there now is
// neither written through nor removed, whether the rewrite succeeds or fails.
TEST_F(RewriteMetaDataTest, WhatLiesAtTheOldTemporaryNameIsLeftAlone)
{
    // With link set, the old temporary name is a symbolic link to "victim", otherwise a plain
    // file. With damaged set, a flipped payload bit makes the rewrite fail.
    struct SCase {
        const char* what;
        bool link;
        bool damaged;
    };
    const SCase cases[] = {
        {"a link, rewritten", true, false},
        {"a link, failed", true, true},
        {"a file, rewritten", false, false},
        {"a file, failed", false, true},
    };
    for (const SCase& c : cases) {
        // A folder for each case, so that nothing left by one case appears in the listing of the
        // next.
        CScratchFolder folder;
        const wxString victim = folder.Write("victim", "precious");
        const wxString path = folder.Path("Grand.ub3f");
        WriteContainer(path, SContainerFile{"ub3f", 1, 30, 6, std::string(1000, 'd')});
        if (c.damaged) {
            std::string bytes = Sorvel::Test::ReadFile(path);
            bytes[500] ^= 0x20;
            folder.Write("Grand.ub3f", bytes);
        }
        const wxString old = path + ".temp";
        if (c.link) {
            // Writing through the link would change "victim", which is why its content is compared
            // afterwards.
            ASSERT_EQ(::symlink(victim.fn_str(), old.fn_str()), 0);
        } else
            folder.Write("Grand.ub3f.temp", "unrelated");
        // The casts give both arms of the conditional one type, the int that the function's status
        // is compared as.
        EXPECT_EQ(RewriteMetaData(path, 3, 5, false), c.damaged ? int(Orsk::FileStream::FS_CHECKSUM_ERROR) : int(REWRITE_DONE))
            << c.what;
        if (!c.damaged) {
            EXPECT_EQ(ReadStoredPlace(path), (SStoredPlace{3, 5})) << c.what;
        }
        EXPECT_EQ(Sorvel::Test::ReadFile(victim), "precious") << c.what;
        if (!c.link) {
            EXPECT_EQ(Sorvel::Test::ReadFile(old), "unrelated") << c.what;
        }
        // Exactly these three: the entry at the old name is still there, and no temporary remains
        // under another name.
        EXPECT_EQ(folder.List(), (std::vector<std::string>{"Grand.ub3f", "Grand.ub3f.temp", "victim"})) << c.what;
    }
}

TEST(ReadStreamVersion, ReadsTheInnerHeadersBankPosition)
{
    CScratchFolder folder;
    const wxString wurlitzer = folder.Path("Wurli.upno");
    // The container is written with bank 2 and the payload with 3. Reading 3 shows that the number
    // comes from the inner header and not from the container's.
    WriteContainer(wurlitzer, SContainerFile{"upno", 2, 4, 500, Sorvel::Test::PianoPayload(3)});
    // Here the payload is the whole file, with no container around it, and its header must be
    // found all the same.
    const wxString usp = folder.Write("Rhodes.usp", Sorvel::Test::PianoPayload(5));
    const wxString program = folder.Path("Program.ub3f");
    WriteContainer(program, SContainerFile{"ub3f", 1, 1, 6, "no inner header"});
    const wxString raw = folder.Write("notes.txt", "plain text");

    int value = -1;
    EXPECT_TRUE(ReadStreamVersion(wurlitzer, &value));
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(ReadStreamVersion(usp, &value));
    EXPECT_EQ(value, 5);

    // None of the files holds -7, so finding it after three failed calls shows that the output is
    // left alone on failure.
    value = -7;
    EXPECT_FALSE(ReadStreamVersion(program, &value));
    EXPECT_FALSE(ReadStreamVersion(raw, &value));
    EXPECT_FALSE(ReadStreamVersion(folder.Path("missing.upno"), &value));
    EXPECT_EQ(value, -7);
}

} // namespace
