/*
 * Checks the byte form of a list of file locations and its defence against bad data. Encode writes
 * the partition, the count and then a bank and location pair per entry, as 32-bit big-endian
 * words. Decode reads that back and reports through its result why it refused. A list that decodes
 * well may still name places that don't exist, so CheckAgainst compares it with the partition's
 * banks as a second step.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "orsk/filemanager/view/filelistmodel/sidlist.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"

using namespace Orsk::FileManager::View;
using Orsk::Protocol::FileTransfer::SFileLocation;

namespace {

// Spells the expected bytes independently of Encode, highest byte first: 0x0203 becomes 00 00 02
// 03.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> values)
{
    std::vector<uint8_t> bytes;
    for (uint32_t value : values)
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<uint8_t>(value >> shift));
    return bytes;
}

} // namespace

TEST(IDList, WritesPartitionCountAndPairsBigEndian)
{
    SIDList list;
    // Set before the first Add, since the locations are expected to carry this partition.
    list.partition = 3;
    list.Add(1, 0x0203);
    list.Add(-1, 7);
    // Two header words and two pairs: 8 + 2 * 8 bytes.
    EXPECT_EQ(list.EncodedSize(), 24u);
    EXPECT_EQ(list.Encode(), Words({3, 2, 1, 0x0203, 0xFFFFFFFF, 7}));
    EXPECT_EQ(list.locations[1], SFileLocation(3, -1, 7));

    SIDList none;
    none.partition = 5;
    EXPECT_EQ(none.Encode(), Words({5, 0}));
}

TEST(IDList, ReadsBackWhatItWrote)
{
    // A fixed seed, so a failure comes back on the next run.
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        SIDList sent;
        sent.partition = static_cast<int32_t>(random() % 32);
        const int count = static_cast<int>(random() % 40);
        // Full 32-bit values, so negative banks and locations have to survive the trip too;
        // encoding doesn't judge them.
        for (int i = 0; i < count; ++i)
            sent.Add(static_cast<int32_t>(random()), static_cast<int32_t>(random()));
        const std::vector<uint8_t> bytes = sent.Encode();

        SIDList received;
        ASSERT_EQ(received.Decode(bytes.data(), bytes.size()), SIDList::DECODE_OK);
        EXPECT_EQ(received.partition, sent.partition);
        EXPECT_EQ(received.locations, sent.locations);
    }
}

TEST(IDList, RefusesDataThatDoesNotHoldTogether)
{
    struct SCase {
        const char* what;
        std::vector<uint8_t> bytes;
        SIDList::EDecodeResult result;
        int32_t partition; // what the partition holds afterwards
    };
    // 16 bytes of list and 7 of padding. Eight extra bytes would be as long as another pair and
    // are refused as a mismatch.
    std::vector<uint8_t> padded = Words({2, 1, 4, 5});
    padded.resize(padded.size() + 7, 0xEE);
    // With fewer than eight bytes the header can't be read and the partition keeps its earlier 9.
    // From eight bytes on the partition is taken from the data, 2, even when the count is then
    // refused.
    const std::vector<SCase> cases = {
        {"no bytes", {}, SIDList::DECODE_TOO_SHORT, 9},
        {"seven bytes", {0, 0, 0, 2, 0, 0, 0}, SIDList::DECODE_TOO_SHORT, 9},
        {"count without its pairs", Words({2, 1}), SIDList::DECODE_LENGTH_MISMATCH, 2},
        {"one pair short", Words({2, 3, 1, 1, 2, 2}), SIDList::DECODE_LENGTH_MISMATCH, 2},
        {"a pair too many", Words({2, 1, 1, 1, 2, 2}), SIDList::DECODE_LENGTH_MISMATCH, 2},
        {"negative count", Words({2, 0xFFFFFFFF}), SIDList::DECODE_NEGATIVE_COUNT, 2},
        {"most negative count", Words({2, 0x80000000, 0, 0}), SIDList::DECODE_NEGATIVE_COUNT, 2},
        // count + 1 overflows 32 bits: only a 64-bit comparison refuses it.
        {"largest count", Words({2, 0x7FFFFFFF, 0, 0}), SIDList::DECODE_LENGTH_MISMATCH, 2},
        {"up to seven bytes of padding", padded, SIDList::DECODE_OK, 2},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SIDList list;
        list.partition = 9;
        // An entry left from before, to show that a refused Decode empties the list instead of
        // keeping old locations.
        list.locations = {SFileLocation(9, 0, 0)};
        EXPECT_EQ(list.Decode(c.bytes.data(), c.bytes.size()), c.result);
        EXPECT_EQ(list.partition, c.partition);
        EXPECT_EQ(list.locations.size(), c.result == SIDList::DECODE_OK ? 1u : 0u);
        EXPECT_FALSE(SIDList::GetResultText(c.result).empty());
    }
}

TEST(IDList, ChecksEveryLocationAgainstThePartition)
{
    // Valid places are 0:0 to 0:9 and 1:0 to 1:3, so 1:4 is the first one past its bank.
    Orsk::Protocol::FileTransfer::SPartitionInfo info;
    info.index = 2;
    info.bankCount = 2;
    info.banks[0].size = 10;
    info.banks[1].size = 4;

    struct SCase {
        const char* what;
        int32_t partition;
        std::vector<std::pair<int32_t, int32_t>> pairs;
        bool accepted;
    };
    // One bad pair refuses the whole list, even after a good one. An empty list passes as long as
    // its partition matches.
    const std::vector<SCase> cases = {
        {"inside", 2, {{0, 0}, {0, 9}, {1, 3}}, true},
        {"nothing", 2, {}, true},
        {"another partition", 3, {{0, 0}}, false},
        {"bank beyond the banks", 2, {{0, 0}, {2, 0}}, false},
        {"negative bank", 2, {{-1, 0}}, false},
        {"location beyond its bank", 2, {{1, 4}}, false},
        {"negative location", 2, {{0, -1}}, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SIDList list;
        list.partition = c.partition;
        for (const auto& [bank, location] : c.pairs)
            list.Add(bank, location);
        EXPECT_EQ(list.CheckAgainst(info), c.accepted);
    }
}
