/*
 * Drives the window that CBinStream keeps between its read and write calls and its store. A
 * vector-backed store logs each block request, so a test can check both the bytes and how often
 * the store was touched. Written bytes wait in the window until it fills, a seek leaves it or
 * Flush runs, so tests flush before they look at the vector. Later groups check byte order, reads
 * and writes that fail, and copying one stream into another.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "orsk/codec/binstream.h"
#include "tests/orsk/codec/bytepattern.h"

using Orsk::Codec::CBinStream;
using Sorvel::Test::BytePattern;
using Sorvel::Test::WriteAll;

namespace {

// A store over a vector that records every block the window hands it or asks for. It can
// claim a length larger than what it holds, like a container whose header lies.
class CRecordingStore : public CBinStream {
public:
    // The defaulted comparison lets a test match a whole log against an expected list in one
    // assertion.
    struct SCall {
        uint32_t m_pos;
        uint32_t m_len;
        bool operator==(const SCall&) const = default;
    };

    // Flushes first, because bytes still in the window are not yet in the vector and would be left
    // out of its size.
    uint32_t GetLength() override
    {
        Flush();
        return m_claimedLength != 0 ? m_claimedLength : uint32_t(m_bytes.size());
    }
    // The block is logged and copied even when m_refuseWrites is set; only the answer changes. A
    // test of refusal therefore has to look at IsFailed, not at m_bytes.
    bool WriteBlock(const uint8_t* src, uint32_t len, uint32_t pos) override
    {
        m_writes.push_back({pos, len});
        // The sum is taken in size_t so that a position near the top of the 32-bit range does not
        // wrap. Growing the vector fills a gap before pos with zeros.
        if (m_bytes.size() < size_t(pos) + len)
            m_bytes.resize(size_t(pos) + len);
        std::memcpy(m_bytes.data() + pos, src, len);
        return !m_refuseWrites;
    }
    // Logs the length asked for, not the length delivered, so a short last block still shows as a
    // full window in m_reads.
    uint32_t ReadBlock(uint32_t pos, uint32_t len, uint8_t* dst) override
    {
        m_reads.push_back({pos, len});
        // Must come before the subtraction below, which is unsigned and would wrap for a position
        // past the end.
        if (pos >= m_bytes.size())
            return 0;
        const auto count = uint32_t(std::min<size_t>(len, m_bytes.size() - pos));
        std::memcpy(dst, m_bytes.data() + pos, count);
        return count;
    }

    std::vector<uint8_t> m_bytes;
    std::vector<SCall> m_writes;
    std::vector<SCall> m_reads;
    // Zero means no claim: GetLength then gives the vector's real size.
    uint32_t m_claimedLength = 0;
    bool m_refuseWrites = false;
};

} // namespace

TEST(BinStreamWindow, FullWindowIsOneBlockAndTheNextByteStartsANewWindow)
{
    CRecordingStore store;
    for (uint32_t i = 0; i < CBinStream::kWindowSize; ++i)
        store.WriteU8(uint8_t(i));
    // Checked before any Flush or further byte, so the block has to leave as soon as the window is
    // full. The literal 4096 also pins kWindowSize.
    ASSERT_EQ(store.m_writes, (std::vector<CRecordingStore::SCall>{{0, 4096}}));

    store.WriteU8(0xAB);
    EXPECT_EQ(store.Tell(), 4097u);
    store.Flush();
    EXPECT_EQ(store.m_writes, (std::vector<CRecordingStore::SCall>{{0, 4096}, {4096, 1}}));
    EXPECT_EQ(store.m_bytes.size(), 4097u);
    EXPECT_EQ(store.m_bytes[4096], 0xAB);
}

// For 10000 bytes the windows start at 0, 4096 and 8192. The last request asks for 4096 bytes and
// gets 1808, which is no failure as long as nobody reads beyond them.
TEST(BinStreamWindow, ReadsTouchTheStoreOncePerWindow)
{
    CRecordingStore store;
    store.m_bytes = BytePattern(10000);
    for (size_t i = 0; i < 10000; ++i)
        ASSERT_EQ(store.ReadU8(), store.m_bytes[i]) << i;
    EXPECT_EQ(store.m_reads, (std::vector<CRecordingStore::SCall>{{0, 4096}, {4096, 4096}, {8192, 4096}}));
    EXPECT_FALSE(store.IsFailed());
}

TEST(BinStreamWindow, SeekInsideTheFilledWindowDoesNotTouchTheStore)
{
    CRecordingStore store;
    store.m_bytes = BytePattern(100);
    store.ReadU8();
    store.Seek(50);
    EXPECT_EQ(store.ReadU8(), store.m_bytes[50]);
    store.Seek(0);
    EXPECT_EQ(store.ReadU8(), store.m_bytes[0]);
    EXPECT_EQ(store.m_reads.size(), 1u);
    EXPECT_TRUE(store.m_writes.empty());
}

// The seek to 100 sends out the four bytes at 0, and the seek back to 2 sends out the 9. Patching
// byte 2 must leave its neighbour at 3 as it was first written.
TEST(BinStreamWindow, SeekOutsideTheWindowFlushesWrittenBytesFirst)
{
    CRecordingStore store;
    store.WriteU32BE(0x01020304);
    store.Seek(100);
    ASSERT_EQ(store.m_writes, (std::vector<CRecordingStore::SCall>{{0, 4}}));
    EXPECT_EQ(store.Tell(), 100u);
    // The length field patched later, as a section writer does.
    store.WriteU8(9);
    store.Seek(2);
    store.WriteU8(0xEE);
    store.Flush();
    EXPECT_EQ(store.m_bytes[0], 1);
    EXPECT_EQ(store.m_bytes[2], 0xEE);
    EXPECT_EQ(store.m_bytes[3], 4);
    EXPECT_EQ(store.m_bytes[100], 9);
}

// The twenty values run from 0xF0 to 0xFF and then from 0xF0 to 0xF3, at positions 10 to 29. The
// read after the seek sees them before any flush, and byte 30 must keep its old value.
TEST(BinStreamWindow, BytesWrittenBeforeASeekBackInsideTheWindowAreKept)
{
    CRecordingStore store;
    store.m_bytes = BytePattern(200);
    store.ReadU8(); // fills the window
    store.Seek(10);
    for (uint8_t i = 0; i < 20; ++i)
        store.WriteU8(0xF0 | (i & 0x0F));
    store.Seek(10); // back inside the same window: only the position moves
    EXPECT_EQ(store.ReadU8(), 0xF0);
    store.Flush();
    for (size_t i = 0; i < 20; ++i)
        EXPECT_EQ(store.m_bytes[10 + i], 0xF0 | (i & 0x0F)) << i;
    EXPECT_EQ(store.m_bytes[30], BytePattern(200)[30]);
}

TEST(BinStreamWindow, FlushWhileReadingKeepsThePosition)
{
    // GetLength flushes; a reader asking for the length in the middle of a window must go
    // on reading the bytes that follow.
    CRecordingStore store;
    store.m_bytes = BytePattern(300);
    store.Seek(7);
    store.ReadU8();
    EXPECT_EQ(store.GetLength(), 300u);
    EXPECT_EQ(store.Tell(), 8u);
    EXPECT_EQ(store.ReadU8(), store.m_bytes[8]);
}

// After 4096 reads the position stands just behind the window, so the written byte belongs at 4096
// and must not replace the one at 4095.
TEST(BinStreamWindow, WritingAfterReadingAWholeWindowStartsTheNextOne)
{
    CRecordingStore store;
    store.m_bytes = BytePattern(5000);
    for (uint32_t i = 0; i < CBinStream::kWindowSize; ++i)
        store.ReadU8();
    store.WriteU8(0x5A);
    store.Flush();
    EXPECT_EQ(store.m_bytes[4096], 0x5A);
    EXPECT_EQ(store.m_bytes[4095], BytePattern(5000)[4095]);
    EXPECT_EQ(store.Tell(), 4097u);
}

// 9000 bytes make two full windows and 808 bytes that are still waiting when Seek(0) is called.
// They can be read back only if the seek flushes them.
TEST(BinStreamWindow, ReadingAfterWritingSeesTheWrittenBytes)
{
    CRecordingStore store;
    const auto bytes = BytePattern(9000);
    WriteAll(store, bytes);
    store.Seek(0);
    for (size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(store.ReadU8(), bytes[i]) << i;
    EXPECT_FALSE(store.IsFailed());
}

TEST(BinStreamValues, BigEndianWritesAndReads)
{
    struct SCase {
        int width;
        uint32_t value;
        std::vector<uint8_t> bytes;
        // Differs from value where the width cuts off high bits: -8388608 is 0xFF800000, of which
        // 24 bits keep 0x800000, and reading does not extend the sign.
        uint32_t readBack;
    };
    const SCase cases[] = {
        {8, 0xAB, {0xAB}, 0xAB},
        {16, 0x1234, {0x12, 0x34}, 0x1234},
        {16, 0xFFFF1234, {0x12, 0x34}, 0x1234},     // only the low bits are stored
        {24, 0x123456, {0x12, 0x34, 0x56}, 0x123456},
        {24, uint32_t(-8388608), {0x80, 0x00, 0x00}, 0x800000},
        {32, 0xDEADBEEF, {0xDE, 0xAD, 0xBE, 0xEF}, 0xDEADBEEF},
    };
    for (const SCase& c : cases) {
        CRecordingStore store;
        switch (c.width) {
        case 8: store.WriteU8(uint8_t(c.value)); break;
        case 16: store.WriteU16BE(c.value); break;
        case 24: store.WriteU24BE(c.value); break;
        default: store.WriteU32BE(c.value); break;
        }
        store.Flush();
        EXPECT_EQ(store.m_bytes, c.bytes) << c.width << " " << c.value;
        store.Seek(0);
        uint32_t read = 0;
        switch (c.width) {
        case 8: read = store.ReadU8(); break;
        case 16: read = store.ReadU16BE(); break;
        case 24: read = store.ReadU24BE(); break;
        default: read = store.ReadU32BE(); break;
        }
        EXPECT_EQ(read, c.readBack) << c.width << " " << c.value;
    }
}

// The far case starts at 0xFFFFFFF0, where adding a window of 4096 wraps to 4080 in 32 bits; an
// end computed that way would seem to lie low in the range. The last case has exactly one full
// window and nothing behind it.
TEST(BinStreamBounds, ReadsAtOrPastTheEndYieldZeroAndFailTheStream)
{
    struct SCase {
        const char* name;
        uint32_t size;
        uint32_t seek;
    };
    const SCase cases[] = {
        {"empty store", 0, 0},
        {"at the end", 10, 10},
        {"past the end", 10, 11},
        {"far past the end", 10, 0xFFFFFFF0u},
        {"window boundary", 4096, 4096},
    };
    for (const SCase& c : cases) {
        CRecordingStore store;
        store.m_bytes = BytePattern(c.size);
        store.Seek(c.seek);
        EXPECT_EQ(store.ReadU32BE(), 0u) << c.name;
        EXPECT_TRUE(store.IsFailed()) << c.name;
    }
}

// The two missing bytes count as zero in the low half, so 0x11 and 0x22 give 0x11220000.
TEST(BinStreamBounds, AReadThatRunsOffTheEndKeepsTheBytesThatExist)
{
    CRecordingStore store;
    store.m_bytes = {0x11, 0x22};
    EXPECT_EQ(store.ReadU32BE(), 0x11220000u);
    EXPECT_TRUE(store.IsFailed());
    // The mark stays even when the position is moved back.
    store.Seek(0);
    EXPECT_EQ(store.ReadU8(), 0x11);
    EXPECT_TRUE(store.IsFailed());
}

TEST(BinStreamBounds, ARefusedWriteFailsTheStream)
{
    CRecordingStore store;
    store.m_refuseWrites = true;
    store.WriteU8(1);
    EXPECT_FALSE(store.IsFailed()); // still in the window
    store.Flush();
    EXPECT_TRUE(store.IsFailed());
}

// A run of bytes lands as the same run of single bytes would, front to back: the window
// is filled, then whole windows go to the store straight from the run, then the rest
// waits in the window.
TEST(BinStreamWindow, WriteBytesFillsTheWindowThenWritesWholeWindowsStraight)
{
    // The run is 12388 bytes long. Ten bytes already wait, so 4086 complete the first window, 8192
    // go out as one block, and 110 remain.
    const std::vector<uint8_t> run = BytePattern(3 * CBinStream::kWindowSize + 100);
    CRecordingStore store;
    for (int i = 0; i < 10; ++i)
        store.WriteU8(uint8_t(i));
    store.WriteBytes(run.data(), uint32_t(run.size()));
    // Copied before the flush, to hold only the blocks that WriteBytes sent by itself; the 110
    // bytes left over appear later, in m_writes.
    const auto writes = store.m_writes;
    store.Flush();

    ASSERT_EQ(store.m_bytes.size(), run.size() + 10);
    EXPECT_TRUE(std::equal(run.begin(), run.end(), store.m_bytes.begin() + 10));
    // Each block must start where the one before it ended, without a gap or an overlap.
    uint32_t expected = 0;
    for (const auto& write : store.m_writes) {
        EXPECT_EQ(write.m_pos, expected);
        expected += write.m_len;
    }
    // One window filled and written, then two windows in one block; 110 bytes left over.
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[1].m_len, 2 * CBinStream::kWindowSize);
    EXPECT_EQ(store.m_writes.back().m_len, 110u);
}

// The copy starts at the source's first byte although its position is 124, and puts the position
// back afterwards. Two bytes were already written to the target, so it ends at 5002.
TEST(BinStreamCopy, CopyAppendsTheWholeSourceAndKeepsItsPosition)
{
    CRecordingStore source;
    source.m_bytes = BytePattern(5000);
    source.Seek(123);
    source.ReadU8();

    CRecordingStore target;
    target.WriteU16BE(0xCAFE);
    target.CopyFrom(source);
    target.Flush();

    EXPECT_EQ(source.Tell(), 124u);
    EXPECT_EQ(source.ReadU8(), source.m_bytes[124]);
    ASSERT_EQ(target.m_bytes.size(), 5002u);
    EXPECT_EQ(target.m_bytes[0], 0xCA);
    EXPECT_TRUE(std::equal(source.m_bytes.begin(), source.m_bytes.end(), target.m_bytes.begin() + 2));
    EXPECT_FALSE(target.IsFailed());
}

// The mark goes on the target, and the ten real bytes still arrive with no padding behind them.
TEST(BinStreamCopy, ASourceShorterThanItsLengthFailsTheCopy)
{
    CRecordingStore source;
    source.m_bytes = BytePattern(10);
    source.m_claimedLength = 1u << 30; // a length that would loop a billion times

    CRecordingStore target;
    target.CopyFrom(source);
    target.Flush();
    EXPECT_TRUE(target.IsFailed());
    EXPECT_EQ(target.m_bytes, BytePattern(10));
}
