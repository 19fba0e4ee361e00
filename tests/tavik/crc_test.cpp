#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "tavik/crc/bytesum.h"
#include "tavik/crc/crc16.h"
#include "tavik/crc/crc32.h"
#include "tavik/crc/crc32combine.h"
#include "tavik/crc/crc32update.h"
#include "tests/support/scriptedport.h"

using namespace Tavik::CRC;
using Sorvel::Test::Bytes;

namespace {

const std::string kCheck = "123456789";
const uint8_t* Data(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Bit by bit, straight from the definition: poly 0x1021, not reflected, from the given
// register (0xFFFF to start).
uint16_t ReferenceCrc16(const uint8_t* data, size_t n, uint16_t crc = 0xFFFF)
{
    for (size_t at = 0; at < n; ++at) {
        crc ^= static_cast<uint16_t>(data[at] << 8);
        for (int i = 0; i < 8; ++i)
            crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}
uint16_t ReferenceCrc16(const Bytes& data) { return ReferenceCrc16(data.data(), data.size()); }

Bytes RandomBytes(std::mt19937& random, size_t n)
{
    Bytes bytes(n);
    for (auto& b : bytes)
        b = static_cast<uint8_t>(random());
    return bytes;
}

} // namespace

TEST(Crc16, MatchesTheCheckValuesAndTheFrameExample)
{
    uint16_t state = 0;
    EXPECT_EQ(Crc16(state, Data(kCheck), kCheck.size()), 0x29B1);
    const Bytes header = Sorvel::Test::FromHex("00 00 00 12 00 00 00 07 00 00 00 00 00 00 00 02");
    EXPECT_EQ(Crc16(state, header.data(), header.size()), 0x6791);
    EXPECT_EQ(Crc16(state, nullptr, 0), 0xFFFF);
}

TEST(Crc16, AgreesWithABitwiseReferenceAndInPieces)
{
    std::mt19937 random(1);
    for (size_t n : {1u, 2u, 7u, 8u, 9u, 17u, 255u, 4096u, 100003u}) {
        const Bytes data = RandomBytes(random, n);
        uint16_t state = 0;
        EXPECT_EQ(Crc16(state, data.data(), n), ReferenceCrc16(data)) << n;

        Crc16Reset(state);
        Crc16Update(state, data.data(), n / 2);
        Crc16Update(state, data.data() + n / 2, n - n / 2);
        EXPECT_EQ(Crc16Value(state), ReferenceCrc16(data)) << n;
    }
}

TEST(Crc16Update, EveryMethodThisProcessorRunsAgreesWithTheBitwiseReference)
{
    std::mt19937 random(6);
    const Bytes data = RandomBytes(random, 5000);
    // Lengths at the edges of the folding's registers (16 bytes) and blocks (64), where it
    // first folds (twice a block), and random ones; starts off any alignment; any register
    // before, as a transfer's pieces leave it.
    std::vector<size_t> lengths;
    for (size_t edge : {0u, 16u, 64u, 128u, 192u, 256u, 1024u})
        for (size_t near : {edge, edge + 1, edge + 15, edge + 17, edge + 63})
            lengths.push_back(near);
    for (int i = 0; i < 40; ++i)
        lengths.push_back(random() % 4900);
    for (const ECrc16Method method : {CRC16_TABLES, CRC16_CARRYLESS}) {
        if (!Crc16Runs(method))
            continue;
        for (size_t n : lengths) {
            for (size_t at : {0u, 1u, 7u, 63u}) {
                for (const uint16_t before : {uint16_t(0xFFFF), uint16_t(0), uint16_t(random())}) {
                    uint16_t state = before;
                    Crc16Update(method, state, data.data() + at, n);
                    EXPECT_EQ(state, ReferenceCrc16(data.data() + at, n, before))
                        << "method " << method << ", " << n << " bytes at " << at << ", " << before << " before";
                }
            }
        }
    }
}

TEST(Crc32, MatchesZlibAndNeverReportsAllOnes)
{
    CCRC32X empty;
    EXPECT_EQ(empty.GetValue(), 0u);

    CCRC32X check;
    check.Update(Data(kCheck), kCheck.size());
    EXPECT_EQ(check.GetValue(), 0xCBF43926u);

    std::mt19937 random(2);
    for (size_t n : {1u, 3u, 64u, 1000u, 65536u}) {
        const Bytes data = RandomBytes(random, n);
        CCRC32X crc;
        crc.Update(data.data(), n / 3);
        crc.Update(data.data(), 0);
        crc.Update(data.data() + n / 3, n - n / 3);
        const uint32_t zlib = static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(n)));
        EXPECT_EQ(crc.GetValue(), zlib == 0xFFFFFFFFu ? 0u : zlib) << n;
    }

    // Four bytes that drive the state to 0: the true CRC is 0xFFFFFFFF, reported as 0.
    const Bytes allOnesCrc{0xFF, 0xFF, 0xFF, 0xFF};
    ASSERT_EQ(crc32(0, allOnesCrc.data(), 4), 0xFFFFFFFFu);
    CCRC32X crc;
    crc.Update(allOnesCrc.data(), 4);
    EXPECT_EQ(crc.GetValue(), 0u);
}

uint32_t ZlibCrc(const uint8_t* data, size_t n) { return static_cast<uint32_t>(crc32(0, data, static_cast<uInt>(n))); }

TEST(Crc32Update, EveryMethodThisProcessorRunsAgreesWithZlib)
{
    std::mt19937 random(5);
    const Bytes data = RandomBytes(random, 3000);
    // Lengths at the edges of each method's registers (16 bytes) and blocks (64 and 256),
    // and where each first folds (twice its block); starts off any alignment; CRCs before.
    std::vector<size_t> lengths;
    for (size_t edge : {0u, 16u, 64u, 128u, 256u, 512u, 1024u, 2048u})
        for (size_t near : {edge, edge + 1, edge + 15, edge + 17, edge + 255})
            lengths.push_back(near);
    for (const ECrc32Method method : {CRC32_TABLES, CRC32_CARRYLESS, CRC32_CARRYLESS_512}) {
        if (!Crc32Runs(method))
            continue;
        for (size_t n : lengths) {
            for (size_t at : {0u, 1u, 7u, 63u}) {
                for (const uint32_t before : {0u, 0xFFFFFFFFu, 0x12345678u}) {
                    const uint32_t zlib = static_cast<uint32_t>(crc32(before, data.data() + at, static_cast<uInt>(n)));
                    EXPECT_EQ(Crc32Update(method, before, data.data() + at, n), zlib)
                        << "method " << method << ", " << n << " bytes at " << at << ", " << before << " before";
                }
            }
        }
    }
    // The fastest is one that runs, and what the plain call uses.
    EXPECT_TRUE(Crc32Runs(Crc32Fastest()));
    EXPECT_EQ(Crc32Update(0, data.data(), data.size()), ZlibCrc(data.data(), data.size()));
}

TEST(Crc32Combine, GivesTheCrcOfTheWholeFromThePiecesAtEverySplit)
{
    std::mt19937 random(3);
    // Lengths around zlib's and our blocks, and splits at both ends and inside.
    for (size_t n : {0u, 1u, 2u, 7u, 8u, 9u, 4095u, 4096u, 4097u, 65537u, (1u << 20) + 3u}) {
        const Bytes data = RandomBytes(random, n);
        const uint32_t whole = ZlibCrc(data.data(), n);
        for (size_t split : {size_t(0), size_t(1), n / 2, n / 3 * 2 + 1, n - 1, n}) {
            if (split > n)
                continue;
            const uint32_t first = ZlibCrc(data.data(), split);
            const uint32_t second = ZlibCrc(data.data() + split, n - split);
            EXPECT_EQ(Crc32Combine(first, second, n - split), whole) << n << " split at " << split;
        }
    }
}

TEST(Crc32Combine, ChainsPiecesOfUnevenSizesAndTheAllOnesCrc)
{
    std::mt19937 random(4);
    const Bytes data = RandomBytes(random, 300000);
    CCRC32X pieces;
    size_t at = 0;
    for (size_t size : {0u, 1u, 3u, 4096u, 17u, 0u, 100000u, 65536u, 5u}) {
        pieces.Append(ZlibCrc(data.data() + at, size), size);
        at += size;
    }
    pieces.Update(data.data() + at, data.size() - at);
    CCRC32X direct;
    direct.Update(data.data(), data.size());
    EXPECT_EQ(pieces.GetValue(), direct.GetValue());

    // A piece whose true CRC is all ones (GetValue would say 0) still combines as itself.
    const Bytes allOnesCrc{0xFF, 0xFF, 0xFF, 0xFF};
    Bytes joined = data;
    joined.insert(joined.end(), allOnesCrc.begin(), allOnesCrc.end());
    CCRC32X withAllOnes;
    withAllOnes.Update(data.data(), data.size());
    withAllOnes.Append(0xFFFFFFFFu, 4);
    EXPECT_EQ(withAllOnes.GetValue(), ZlibCrc(joined.data(), joined.size()));
}

TEST(Crc32Combine, LengthsBeyondFourGigabytesShiftConsistently)
{
    // No direct CRC of so many bytes: moving a CRC along l1 and then l2 bytes must equal
    // moving it along l1 + l2 at once, which exercises every power the length's bits use.
    std::mt19937 random(5);
    for (uint64_t l1 : {uint64_t(1) << 32, (uint64_t(1) << 40) + 12345, uint64_t(5'000'000'001)}) {
        const uint64_t l2 = l1 / 3 + 7;
        const uint32_t a = random();
        const uint32_t b = random();
        const uint32_t c = random();
        EXPECT_EQ(Crc32Combine(Crc32Combine(a, b, l1), c, l2), Crc32Combine(a, Crc32Combine(b, c, l2), l1 + l2)) << l1;
    }
}

TEST(ByteSum, AddsUnsignedBytesModulo2To32)
{
    const Bytes bytes{0xFF, 0x01};
    EXPECT_EQ(ByteSum(bytes.data(), 2, 10), 266u);
    EXPECT_EQ(ByteSum(bytes.data(), 1, 0xFFFFFF01u), 0u);
    EXPECT_EQ(ByteSum(nullptr, 0, 5), 5u);
}
