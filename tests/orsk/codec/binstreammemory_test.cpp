/*
 * Checks the two streams that work on memory: CBinStreamMemory, which owns a block and grows it,
 * and CBinStreamRef, which only reads a block that belongs to the caller. The tests follow a block
 * through growth, gaps, the size limit, adoption, a shared arena and copying. Where they do not
 * flush, they ask for GetLength before GetData, since the length counts bytes still in the window.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "orsk/codec/binstreammemory.h"
#include "orsk/codec/binstreamref.h"
#include "orsk/codec/valuearena.h"
#include "tests/orsk/codec/bytepattern.h"

using Orsk::Codec::CBinStreamMemory;
using Orsk::Codec::Util::CBinStreamRef;
using Sorvel::Test::BytePattern;
using Sorvel::Test::WriteAll;

// Two doublings have to be just enough for 200000 bytes, which holds for an initial capacity from
// 50000 up to 99999. Outside that range the byte count here has to change with it.
TEST(BinStreamMemory, AllocatesOnFirstWriteAndDoublesWhenFull)
{
    CBinStreamMemory stream;
    EXPECT_EQ(stream.GetCapacity(), 0u);
    EXPECT_EQ(stream.GetLength(), 0u);

    stream.WriteU8(1);
    stream.Flush();
    EXPECT_EQ(stream.GetCapacity(), CBinStreamMemory::kInitialCapacity);

    const auto bytes = BytePattern(200000);
    // Going back to the start overwrites the single byte, so the length ends at 200000 and not
    // 200001.
    stream.Seek(0);
    WriteAll(stream, bytes);
    EXPECT_EQ(stream.GetLength(), 200000u);
    EXPECT_EQ(stream.GetCapacity(), 4 * CBinStreamMemory::kInitialCapacity);
    EXPECT_EQ(std::vector<uint8_t>(stream.GetData(), stream.GetData() + 200000), bytes);
}

// With 100 bytes held, a read of 16 at 90 gets the last 10. The last position would wrap to 15 if
// the length were added to it in 32 bits.
TEST(BinStreamMemory, ReadBlockIsBoundedByTheContent)
{
    CBinStreamMemory stream;
    WriteAll(stream, BytePattern(100));
    stream.Flush();
    uint8_t buffer[16] = {};
    EXPECT_EQ(stream.ReadBlock(90, 16, buffer), 10u);
    EXPECT_EQ(stream.ReadBlock(100, 16, buffer), 0u);
    EXPECT_EQ(stream.ReadBlock(0xFFFFFFFFu, 16, buffer), 0u);
}

TEST(BinStreamMemory, WritingPastTheEndLeavesZerosInTheGap)
{
    CBinStreamMemory stream;
    stream.WriteU8(0xAA);
    stream.Seek(200000); // further than one doubling reaches
    stream.WriteU8(0xBB);
    ASSERT_EQ(stream.GetLength(), 200001u);
    const uint8_t* data = stream.GetData();
    EXPECT_EQ(data[0], 0xAA);
    EXPECT_EQ(data[1], 0);
    EXPECT_EQ(data[199999], 0);
    EXPECT_EQ(data[200000], 0xBB);
    EXPECT_FALSE(stream.IsFailed());
}

// The seek itself is allowed; the byte at kMaxSize would make the content one byte too long. The
// refusal shows once the window is flushed, and the length stays 0.
TEST(BinStreamMemory, AWriteBeyondTheSizeLimitIsRefused)
{
    CBinStreamMemory stream;
    stream.Seek(CBinStreamMemory::kMaxSize);
    stream.WriteU8(1);
    stream.Flush();
    EXPECT_TRUE(stream.IsFailed());
    EXPECT_EQ(stream.GetLength(), 0u);
}

// Attach takes over ownership of the block, drops the four waiting bytes and moves the position to
// 0. Four bytes and then one use up the content, so the sixth read sets the failure mark.
TEST(BinStreamMemory, AttachAdoptsTheBlockAndStartsOver)
{
    CBinStreamMemory stream;
    stream.WriteU32BE(0xFFFFFFFF); // still in the window: must not land in the new content
    auto block = std::make_unique<uint8_t[]>(5);
    for (uint8_t i = 0; i < 5; ++i)
        block[i] = i;
    stream.Attach(std::move(block), 5);
    EXPECT_EQ(stream.GetLength(), 5u);
    EXPECT_EQ(stream.Tell(), 0u);
    EXPECT_EQ(stream.ReadU32BE(), 0x00010203u);
    EXPECT_EQ(stream.ReadU8(), 0x04);
    EXPECT_FALSE(stream.IsFailed());
    stream.ReadU8();
    EXPECT_TRUE(stream.IsFailed());
}

// Streams that take their stores from one arena keep apart, also when one grows past
// what it reserved, and keep their bytes after the arena is gone.
TEST(BinStreamMemory, StreamsSharingAnArenaKeepTheirOwnBytes)
{
    auto arena = std::make_shared<Orsk::Codec::CValueArena>(4 * CBinStreamMemory::kInitialCapacity);
    CBinStreamMemory first;
    CBinStreamMemory second;
    first.SetArena(arena);
    second.SetArena(arena);
    first.Reserve(1000);
    second.Reserve(1000);
    // Together the streams write a little over nine times the initial capacity into an arena made
    // for four, so the growth cannot all fit. The second stream gets the bytes reversed, so that a
    // mix-up between the two shows.
    const auto a = BytePattern(3 * CBinStreamMemory::kInitialCapacity + 5);
    const std::vector<uint8_t> b(a.rbegin(), a.rend());
    WriteAll(first, a);
    WriteAll(second, b);
    WriteAll(second, b);
    // Gives up only the test's own reference; the comparisons below then read through the streams
    // alone.
    arena.reset();
    ASSERT_EQ(first.GetLength(), uint32_t(a.size()));
    ASSERT_EQ(second.GetLength(), uint32_t(2 * b.size()));
    EXPECT_TRUE(std::equal(a.begin(), a.end(), first.GetData()));
    EXPECT_TRUE(std::equal(b.begin(), b.end(), second.GetData()));
    EXPECT_TRUE(std::equal(b.begin(), b.end(), second.GetData() + b.size()));
}

// The second copy must start from the source's beginning again. The source is never flushed here,
// so its last 1808 bytes are still in its window when the first copy starts.
TEST(BinStreamMemory, CopyFromAnotherMemoryStream)
{
    CBinStreamMemory header;
    WriteAll(header, BytePattern(10000));
    CBinStreamMemory output;
    output.CopyFrom(header);
    output.CopyFrom(header);
    ASSERT_EQ(output.GetLength(), 20000u);
    const auto bytes = BytePattern(10000);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), output.GetData()));
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), output.GetData() + 10000));
}

TEST(BinStreamRef, ReadsTheBorrowedBlockAndRefusesWrites)
{
    const auto bytes = BytePattern(5000);
    CBinStreamRef stream(bytes.data(), uint32_t(bytes.size()));
    EXPECT_EQ(stream.GetLength(), 5000u);
    stream.Seek(4094);
    EXPECT_EQ(stream.ReadU32BE(), uint32_t(bytes[4094] << 24 | bytes[4095] << 16 | bytes[4096] << 8 | bytes[4097]));
    stream.Seek(4999);
    EXPECT_EQ(stream.ReadU8(), bytes[4999]);
    EXPECT_FALSE(stream.IsFailed());
    EXPECT_EQ(stream.ReadU8(), 0);
    EXPECT_TRUE(stream.IsFailed());

    // A new stream is needed because the failure mark on the first one stays set and would hide
    // the result of the write.
    CBinStreamRef readOnly(bytes.data(), uint32_t(bytes.size()));
    readOnly.WriteU8(1);
    readOnly.Flush();
    EXPECT_TRUE(readOnly.IsFailed());
    EXPECT_EQ(bytes[0], BytePattern(1)[0]);
}
