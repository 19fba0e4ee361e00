#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <numeric>
#include <tuple>
#include <vector>

#include "orsk/codec/binstreammemory.h"
#include "orsk/codec/ud1/codedchunks.h"

using namespace Orsk::Codec;
using namespace Orsk::Codec::UD1;

namespace {

// A store in memory that also notes each block handed to it with a CRC.
class CCheckedBlocks final : public CBinStreamMemory {
public:
    // position, length, CRC.
    std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> m_checked;

protected:
    bool WriteCheckedBlock(const uint8_t* src, uint32_t len, uint32_t pos, uint32_t crc) override
    {
        m_checked.emplace_back(pos, len, crc);
        return CBinStreamMemory::WriteCheckedBlock(src, len, pos, crc);
    }
};

// A store that refuses every block: a full disk.
class CRefusingStore final : public CBinStreamMemory {
protected:
    bool WriteBlock(const uint8_t*, uint32_t, uint32_t) override { return false; }
};

// 13 bytes of frames: chunks of 5, 0 and 6 bytes, then a terminator of 2.
struct SFrames {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(13);
    std::vector<uint64_t> starts{0, 5, 5, 11};

    SFrames() { std::iota(bytes.begin(), bytes.end(), uint8_t(1)); }
};

} // namespace

// Chunks packed in any order reach the output in the frames' order, each with the CRC its
// thread took, an empty one costing no block; the terminator follows once the stroke is
// coded.
TEST(CodedChunks, ChunksPackedInAnyOrderAreWrittenInTheirOrder)
{
    const SFrames frames;
    int opened = 0;
    CCodedChunks chunks([&opened] { ++opened; });
    EXPECT_FALSE(chunks.IsOpen());
    chunks.Open(frames.bytes.data(), frames.starts, frames.bytes.size());
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(chunks.IsOpen());
    EXPECT_EQ(chunks.GetBytes(), 13u);
    chunks.Done(2, 0xC2);
    chunks.Done(0, 0xC0);
    chunks.Done(1, 0);
    chunks.End(true);

    CCheckedBlocks out;
    out.WriteU8(0xAA);
    ASSERT_TRUE(chunks.WriteTo(out));
    out.Flush();
    std::vector<uint8_t> expected{0xAA};
    expected.insert(expected.end(), frames.bytes.begin(), frames.bytes.end());
    EXPECT_EQ(std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetLength()), expected);
    const std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> checked{{1, 5, 0xC0}, {6, 6, 0xC2}};
    EXPECT_EQ(out.m_checked, checked);
}

// A stroke whose coding ended without every chunk leaves the writer with the chunks before
// the first missing one, and an answer that the section is unfinished.
TEST(CodedChunks, AStrokeThatFailedStopsTheWriterAtItsFirstMissingChunk)
{
    const SFrames frames;
    CCodedChunks chunks;
    chunks.Open(frames.bytes.data(), frames.starts, frames.bytes.size());
    chunks.Done(0, 0xC0);
    chunks.Done(2, 0xC2);
    chunks.End(false);

    CCheckedBlocks out;
    EXPECT_FALSE(chunks.WriteTo(out));
    out.Flush();
    EXPECT_EQ(std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetLength()),
              std::vector<uint8_t>(frames.bytes.begin(), frames.bytes.begin() + 5));
}

// A writer whose output the disk refused already, say in the strokes written before this
// one, stops at once instead of waiting for a stroke still being coded: the run ends when
// the disk says no, not when the coding is done.
TEST(CodedChunks, AnOutputRefusedBeforeStopsTheWriterWithoutWaiting)
{
    const SFrames frames;
    CCodedChunks chunks;
    chunks.Open(frames.bytes.data(), frames.starts, frames.bytes.size());
    CRefusingStore out;
    out.WriteU8(0xAA);
    out.Flush();
    ASSERT_TRUE(out.IsFailed());

    // No chunk is packed yet: a writer that waits is freed by the end of the coding.
    auto written = std::async(std::launch::async, [&] { return chunks.WriteTo(out); });
    const bool waited = written.wait_for(std::chrono::seconds(30)) != std::future_status::ready;
    chunks.End(false);
    EXPECT_FALSE(waited) << "the writer waited for a chunk";
    EXPECT_FALSE(written.get());
}
