/*
 * Checks how storage block counts are worked out and which files and streams a queue entry takes
 * with it when it is destroyed. The counting tests call CBlockBase::CountBlocks directly. The
 * ownership tests let entries go out of an inner scope, then look at the disk or write to the
 * stream again.
 */
#include <cstdint>
#include <memory>

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/queue/entries.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "tests/support/memorystreams.h"
#include "tests/support/scratchfolder.h"

using namespace Orsk::FileManager::Queue;
using Orsk::FileManager::CLocalFile;
using Orsk::Protocol::FileTransfer::SPartitionInfo;

TEST(BlockCount, RoundsSizePlusOverheadUpToWholeBlocks)
{
    struct SCase {
        uint64_t size;
        uint32_t overhead;
        uint32_t blockSize;
        int32_t blocks;
    };
    // 1001 + 24 is 1025, one byte more than a block, hence 2. The two largest 32-bit values add up
    // to 8589934590, which over 65536 rounds up to 131072; a wrapped sum would give 65536.
    const SCase cases[] = {
        {0, 0, 1024, 0},
        {1, 0, 1024, 1},
        {1023, 0, 1024, 1},
        {1024, 0, 1024, 1},
        {1025, 0, 1024, 2},
        {1000, 24, 1024, 1},
        {1001, 24, 1024, 2},
        {0, 24, 1024, 1},
        // The sum of two 32-bit values does not wrap.
        {0xFFFFFFFFu, 0xFFFFFFFFu, 65536, 131072},
        // A partition that reported no block size is planned with the default one.
        {5000, 0, 0, 2},
        {4096, 0, 0, 1},
        // More blocks than a count holds stop at its largest value.
        {0xFFFFFFFFu, 0xFFFFFFFFu, 1, INT32_MAX},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CBlockBase::CountBlocks(c.size, c.overhead, c.blockSize), c.blocks)
            << c.size << " + " << c.overhead << " / " << c.blockSize;
}

TEST(BlockCount, TakesBlockSizeAndOverheadFromThePartition)
{
    SPartitionInfo partition;
    partition.eraseBlockSize = 512;
    partition.secondProperty = 100;
    partition.transferUnit = 4096;  // the transfer unit has nothing to do with storage blocks
    // 1000 + 100 bytes over 512 round up to 3. Without the overhead the result would be 2, and
    // with the transfer unit as divisor 1.
    EXPECT_EQ(CBlockBase::CountBlocks(1000, partition), 3);
}

TEST(UploadEntries, ATemporaryFileLeftOnDiskGoesWithItsEntry)
{
    Sorvel::Test::CScratchFolder folder;
    const wxString left = folder.Write(".entry_1.temp", "partial");
    const wxString renamed = folder.Path(".entry_2.temp");  // moved to its final name already
    // This file is given to no entry, so it shows that the clean-up stays with the entry's own
    // file.
    const wxString caller = folder.Write("caller.bin", "kept");
    {
        CUploadTempFile failed(SFileLocation(0, 0, 1), CLocalFile::Create(left), 3);
        failed.SetStream(std::make_unique<Sorvel::Test::CMemoryOutput>());
        failed.SetFile(std::make_unique<Orsk::Protocol::FileTransfer::CFile>(SFileLocation(0, 0, 1)));
        CUploadTempFile done(SFileLocation(0, 0, 2), CLocalFile::Create(renamed), 3);
        EXPECT_NE(failed.GetStream(), nullptr);
    }
    EXPECT_FALSE(wxFileExists(left));
    EXPECT_FALSE(wxFileExists(renamed));
    EXPECT_TRUE(wxFileExists(caller));
}

TEST(UploadEntries, ACallersStreamOutlivesItsEntry)
{
    Sorvel::Test::CMemoryOutput stream;
    {
        CUploadStream entry(SFileLocation(0, 0, 1), &stream, 1);
        entry.SetFile(std::make_unique<Orsk::Protocol::FileTransfer::CFile>(SFileLocation(0, 0, 1)));
        entry.GetStream()->Write("ab", 2);
    }
    // The entry was given a plain pointer, so the stream must still accept a byte here: 2 + 1 make
    // 3.
    stream.Write("c", 1);
    EXPECT_EQ(stream.m_bytes.size(), 3u);
}
