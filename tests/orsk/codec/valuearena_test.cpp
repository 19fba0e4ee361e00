#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "orsk/codec/binstreammemory.h"
#include "orsk/codec/hugepages.h"
#include "orsk/codec/valuearena.h"

using Orsk::Codec::CValueArena;

// Blocks taken at once by several threads never overlap and are aligned; a block larger
// than a region gets a region of its own; every region stays while its blocks are held.
TEST(ValueArena, BlocksNeverOverlapAndOutliveTheArena)
{
    auto arena = std::make_shared<CValueArena>(4096);
    struct STaken {
        CValueArena::SBlock block;
        size_t bytes;
    };
    std::vector<std::vector<STaken>> taken(4);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < taken.size(); ++t) {
        threads.emplace_back([&, t] {
            for (size_t i = 0; i < 50; ++i) {
                const size_t bytes = (i * 37 + t * 11) % 1500 + 1 + (i == 7 ? 5000 : 0);
                taken[t].push_back({arena->Take(bytes), bytes});
                std::fill_n(taken[t].back().block.data, bytes, uint8_t(t * 50 + i));
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    arena.reset();

    std::vector<std::pair<uintptr_t, uintptr_t>> ranges;
    for (size_t t = 0; t < taken.size(); ++t) {
        for (size_t i = 0; i < taken[t].size(); ++i) {
            const STaken& one = taken[t][i];
            EXPECT_EQ(reinterpret_cast<uintptr_t>(one.block.data) % 16, 0u);
            EXPECT_TRUE(std::all_of(one.block.data, one.block.data + one.bytes,
                                    [&](uint8_t b) { return b == uint8_t(t * 50 + i); }));
            const auto begin = reinterpret_cast<uintptr_t>(one.block.data);
            ranges.emplace_back(begin, begin + one.bytes);
        }
    }
    std::sort(ranges.begin(), ranges.end());
    for (size_t i = 1; i < ranges.size(); ++i)
        EXPECT_LE(ranges[i - 1].second, ranges[i].first);
}

// A block given back serves the next request it holds, the smallest such first; a request
// no recycled block holds gets fresh memory, and a block with a region of its own is not
// kept.
TEST(ValueArena, RecycledBlocksServeTheRequestsTheyHold)
{
    CValueArena arena(1 << 20);
    CValueArena::SBlock small = arena.Take(1000);
    CValueArena::SBlock large = arena.Take(3000);
    CValueArena::SBlock own = arena.Take(2 << 20);
    uint8_t* const smallData = small.data;
    uint8_t* const largeData = large.data;
    arena.Recycle(std::move(large), 3000);
    arena.Recycle(std::move(small), 1000);
    const std::weak_ptr<uint8_t> ownRegion = own.region;
    arena.Recycle(std::move(own), 2 << 20);
    EXPECT_TRUE(ownRegion.expired());

    EXPECT_NE(arena.Take(4000).data, largeData);
    EXPECT_EQ(arena.Take(500).data, smallData);
    EXPECT_EQ(arena.Take(2000).data, largeData);
    const CValueArena::SBlock fresh = arena.Take(500);
    EXPECT_NE(fresh.data, smallData);
    EXPECT_NE(fresh.data, largeData);
}

// A stream that recycles its store is empty, and the next stream of the arena that needs
// no more room writes into that store.
TEST(ValueArena, AStreamRecyclesItsStoreForTheNextStream)
{
    auto arena = std::make_shared<CValueArena>(1 << 20);
    Orsk::Codec::CBinStreamMemory first;
    first.SetArena(arena);
    first.Reserve(4096);
    const uint8_t bytes[] = {1, 2, 3};
    first.WriteBytes(bytes, sizeof bytes);
    const uint8_t* const store = first.GetData();
    first.Recycle();
    EXPECT_EQ(first.GetLength(), 0u);

    Orsk::Codec::CBinStreamMemory second;
    second.SetArena(arena);
    second.Reserve(2048);
    second.WriteBytes(bytes, sizeof bytes);
    EXPECT_EQ(second.GetData(), store);
    EXPECT_EQ(second.GetLength(), 3u);
}

// The rest of a region that the next block does not fit in goes back to the system (its
// pages read as zeros again), while the blocks cut from it keep their bytes; a region that
// still takes the next block keeps its rest.
TEST(ValueArena, TheRestOfARegionLeftBehindGoesBack)
{
    constexpr size_t kRegion = 2 * Orsk::Codec::kHugePageBytes;
    constexpr size_t kFirst = kRegion - kRegion / 4;
    constexpr size_t kRestAt = kFirst + 4096;
    for (const size_t next : {kRegion / 8, kRegion / 2}) {
        SCOPED_TRACE(next);
        CValueArena arena(kRegion);
        const CValueArena::SBlock first = arena.Take(kFirst);
        std::fill_n(first.data, kFirst, uint8_t(0x5A));
        // The rest, touched as a huge page brought in by the block's end would be.
        std::fill(first.region.get() + kRestAt, first.region.get() + kRegion, uint8_t(0xA5));
        const CValueArena::SBlock second = arena.Take(next);
        const bool fits = next <= kRegion - kFirst;
        EXPECT_EQ(second.region == first.region, fits);
        EXPECT_TRUE(std::all_of(first.data, first.data + kFirst, [](uint8_t b) { return b == 0x5A; }));
        const uint8_t rest = fits ? 0xA5 : 0;
        const uint8_t* const tail = first.region.get() + (fits ? kFirst + next + 4096 : kRestAt);
        const uint8_t* const end = first.region.get() + kRegion;
        EXPECT_TRUE(std::all_of(tail, end, [&](uint8_t b) { return b == rest; }));
    }
}

// An owner done taking blocks (a decode that has ended) has the rest of the region behind its
// last block given back, the huge page that block's end brought in too, while the blocks keep
// their bytes; a later block comes from a new region.
TEST(ValueArena, AnOwnerDoneTakingGivesBackTheRestOfItsRegion)
{
    constexpr size_t kRegion = 2 * Orsk::Codec::kHugePageBytes;
    constexpr size_t kFirst = Orsk::Codec::kHugePageBytes + 4096 * 3;
    CValueArena arena(kRegion);
    const CValueArena::SBlock first = arena.Take(kFirst, Orsk::Codec::LARGE_BLOCK_WHOLE);
    std::fill_n(first.data, kFirst, uint8_t(0x5A));
    std::fill(first.region.get() + kFirst, first.region.get() + kRegion, uint8_t(0xA5));
    arena.GiveBackRest();
    EXPECT_TRUE(std::all_of(first.data, first.data + kFirst, [](uint8_t b) { return b == 0x5A; }));
    EXPECT_TRUE(std::all_of(first.region.get() + kFirst, first.region.get() + kRegion, [](uint8_t b) { return b == 0; }));
    EXPECT_NE(arena.Take(16).region, first.region);
}

// A block larger than a region, taken to be written whole, has the short last piece of its
// region in memory from the start, as a block of its own used whole does; taken in part, it
// takes memory only as it is written.
TEST(ValueArena, ABlockOfItsOwnWrittenWholeHasItsLastPieceInPlace)
{
    constexpr size_t kMiB = size_t(1) << 20;
    constexpr size_t kBytes = 4 * kMiB + 5008;
    const auto page = size_t(sysconf(_SC_PAGESIZE));
    const size_t lastHuge = kBytes / Orsk::Codec::kHugePageBytes * Orsk::Codec::kHugePageBytes;
    for (const auto use : {Orsk::Codec::LARGE_BLOCK_WHOLE, Orsk::Codec::LARGE_BLOCK_IN_PART}) {
        SCOPED_TRACE(use);
        CValueArena arena(kMiB);
        const CValueArena::SBlock block = arena.Take(kBytes, use);
        std::vector<unsigned char> resident((kBytes - lastHuge + page - 1) / page);
        ASSERT_EQ(mincore(block.data + lastHuge, kBytes - lastHuge, resident.data()), 0);
        const auto present =
            size_t(std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return (r & 1) != 0; }));
        EXPECT_EQ(present, use == Orsk::Codec::LARGE_BLOCK_WHOLE ? resident.size() : 0u);
    }
}

// A region left while the block at its end is still being written keeps no memory past that
// block once it is written whole: the huge page the block ends in does not come back whole.
// A block written in part keeps none of that huge page until it is written there.
TEST(ValueArena, ABlockWrittenAfterItsRegionIsLeftTakesOnlyItsOwnPages)
{
    constexpr size_t kHuge = Orsk::Codec::kHugePageBytes;
    constexpr size_t kRegion = 2 * kHuge;
    constexpr size_t kFirst = kHuge + kHuge / 4;
    const auto page = size_t(sysconf(_SC_PAGESIZE));
    const auto residentPages = [page](const uint8_t* from, size_t bytes) {
        std::vector<unsigned char> resident(bytes / page);
        EXPECT_EQ(mincore(const_cast<uint8_t*>(from), bytes, resident.data()), 0);
        return std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return (r & 1) != 0; });
    };
    for (const auto use : {Orsk::Codec::LARGE_BLOCK_WHOLE, Orsk::Codec::LARGE_BLOCK_IN_PART}) {
        SCOPED_TRACE(use);
        CValueArena arena(kRegion);
        const CValueArena::SBlock first = arena.Take(kFirst, use);
        // The block's writer has not reached its last huge page when the next block leaves
        // the region.
        std::fill_n(first.data, kHuge, uint8_t(0x5A));
        const CValueArena::SBlock second = arena.Take(kRegion / 2);
        ASSERT_NE(second.region, first.region);
        if (use == Orsk::Codec::LARGE_BLOCK_IN_PART) {
            EXPECT_EQ(residentPages(first.data + kHuge, kRegion - kHuge), 0);
            continue;
        }
        std::fill(first.data + kHuge, first.data + kFirst, uint8_t(0x5A));
        EXPECT_TRUE(std::all_of(first.data, first.data + kFirst, [](uint8_t b) { return b == 0x5A; }));
        const size_t restAt = (kFirst + page - 1) / page * page;
        EXPECT_EQ(residentPages(first.region.get() + restAt, kRegion - restAt), 0);
    }
}

// An owner that says how many blocks it will take (a decode: one a stroke) has the rest of
// the region behind the last of them given back as that one is taken, not once it is done;
// and the huge page that the blocks still to come fill less than half of, at the bytes each
// block took so far, is not brought in whole, however its blocks are written.
// A block past those said still comes, and every block keeps its bytes.
TEST(ValueArena, AnOwnerCountingItsBlocksHoldsNoPagePastItsLastValues)
{
    constexpr size_t kHuge = Orsk::Codec::kHugePageBytes;
    constexpr size_t kBlock = 700 << 10;
    const auto page = size_t(sysconf(_SC_PAGESIZE));
    const auto residentPages = [page](const uint8_t* from, size_t bytes) {
        std::vector<unsigned char> resident(bytes / page);
        EXPECT_EQ(mincore(const_cast<uint8_t*>(from), bytes, resident.data()), 0);
        return size_t(std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return (r & 1) != 0; }));
    };
    CValueArena arena(4 * kHuge);
    arena.ExpectTakes(4);
    std::vector<CValueArena::SBlock> blocks;
    for (int b = 0; b < 5; ++b) {
        blocks.push_back(arena.Take(kBlock, Orsk::Codec::LARGE_BLOCK_WHOLE));
        // Written from its end first, as the pieces of a long stroke may be.
        for (size_t at = kBlock; at > 0; at -= std::min(at, size_t(64) << 10))
            std::fill(blocks.back().data + at - std::min(at, size_t(64) << 10), blocks.back().data + at,
                      uint8_t(b + 1));
        const uint8_t* region = blocks.front().region.get();
        const size_t used = (size_t(b + 1) * kBlock + page - 1) / page * page;
        if (b == 2) {
            // The third block reaches the second huge page, which the fourth fills less than
            // half of: that page is not in memory whole, only a stretch past the third.
            EXPECT_GE(residentPages(region + kHuge, kHuge), (used - kHuge) / page);
            EXPECT_LE(residentPages(region + kHuge, kHuge), kHuge / 4 / page);
        }
        if (b == 3) {
            EXPECT_EQ(residentPages(region + used, 4 * kHuge - used), 0u);
        }
    }
    EXPECT_EQ(blocks[4].region, blocks[0].region);
    for (size_t b = 0; b < blocks.size(); ++b) {
        EXPECT_TRUE(std::all_of(blocks[b].data, blocks[b].data + kBlock, [b](uint8_t v) { return v == uint8_t(b + 1); }))
            << b;
    }
}

namespace {

// Whether the mapping that holds address may take huge pages, as the kernel reports it.
bool OnHugePages(const void* address)
{
    std::ifstream maps("/proc/self/smaps");
    const auto at = reinterpret_cast<uintptr_t>(address);
    bool inside = false;
    for (std::string line; std::getline(maps, line);) {
        uintptr_t from = 0;
        uintptr_t to = 0;
        if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR, &from, &to) == 2 && line.find(':') > line.find(' '))
            inside = from <= at && at < to;
        else if (inside && line.rfind("THPeligible:", 0) == 0)
            return line.find('1') != std::string::npos;
    }
    return false;
}

} // namespace

// An encode's small file takes only small pages, where the first write to a huge page
// cleared all of it, which cost a short encode more than its coding; the blocks after the
// first few go on huge pages, and an arena that knows its file is large starts on them.
TEST(ValueArena, ASmallFileTakesNoHugePage)
{
    // Where every mapping may take huge pages, or none may, the kernel does not tell them apart.
    std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    std::getline(mode, modes);
    if (modes.find("[madvise]") == std::string::npos)
        GTEST_SKIP() << "huge pages are not taken on advice here: " << modes;
    constexpr size_t kHuge = Orsk::Codec::kHugePageBytes;
    struct SCase {
        const char* name;
        CValueArena::EStart start;
        size_t block;
        int blocks;
        bool lastOnHugePages;
    };
    for (const SCase& c : {SCase{"one short block", CValueArena::START_ON_SMALL_PAGES, 100, 1, false},
                           SCase{"short blocks up to a short stream's", CValueArena::START_ON_SMALL_PAGES, 4096, 16, false},
                           SCase{"blocks past that", CValueArena::START_ON_SMALL_PAGES, 4096, 17, true},
                           SCase{"a long block first", CValueArena::START_ON_SMALL_PAGES, kHuge / 2, 1, true},
                           SCase{"a file known to be large", CValueArena::START_ON_HUGE_PAGES, 100, 1, true}}) {
        SCOPED_TRACE(c.name);
        CValueArena arena(4 * kHuge, c.start);
        std::vector<CValueArena::SBlock> blocks;
        for (int b = 0; b < c.blocks; ++b) {
            blocks.push_back(arena.Take(c.block));
            std::fill_n(blocks.back().data, c.block, uint8_t(b + 1));
        }
        EXPECT_EQ(OnHugePages(blocks.back().data), c.lastOnHugePages);
        EXPECT_EQ(OnHugePages(blocks.front().data), c.lastOnHugePages && c.blocks == 1);
        for (int b = 0; b < c.blocks; ++b) {
            const uint8_t* data = blocks[size_t(b)].data;
            EXPECT_TRUE(std::all_of(data, data + c.block, [b](uint8_t v) { return v == uint8_t(b + 1); }));
        }
    }
}

// Bytes lent serve the blocks that neither a recycled block nor the huge page the region's
// last block ends in holds, before fresh memory, cut one after another from their front;
// withdrawn, they serve no more, and the lender learns where the blocks cut from them end.
// The blocks hold the lender's memory however long it lives.
TEST(ValueArena, LentBytesServeBlocksUntilWithdrawn)
{
    constexpr size_t kRegion = size_t(1) << 20;
    constexpr size_t kLent = 4096;
    bool freed = false;
    auto* const memory = new uint8_t[kRegion + 4 * kLent];
    std::shared_ptr<uint8_t> holder(memory, [&freed](uint8_t* m) {
        freed = true;
        delete[] m;
    });
    const auto lentHere = [memory](const uint8_t* data) { return data >= memory && data < memory + kRegion + 4 * kLent; };
    uint8_t* const lent = memory + 16;
    uint8_t* const other = memory + 2 * kLent;
    uint8_t* const large = memory + 3 * kLent;
    CValueArena arena(kRegion);
    arena.Lend(holder, lent, kLent);
    arena.Lend(holder, other, kLent);
    EXPECT_EQ(arena.Withdraw(other), other) << "nothing cut from it";

    std::vector<CValueArena::SBlock> blocks;
    blocks.push_back(arena.Take(1000));
    EXPECT_EQ(blocks.back().data, lent) << "before a fresh region";
    blocks.push_back(arena.Take(2500));
    EXPECT_EQ(blocks.back().data, lent + 1008) << "behind the first, aligned";
    CValueArena::SBlock fresh = arena.Take(1000);
    EXPECT_FALSE(lentHere(fresh.data)) << "what is left of the bytes lent is too short";
    EXPECT_EQ(arena.Withdraw(lent), lent + 1008 + 2512);
    EXPECT_EQ(arena.Withdraw(lent), lent) << "withdrawn already";

    uint8_t* const recycled = fresh.data;
    arena.Recycle(std::move(fresh), 1000);
    arena.Lend(holder, large, kRegion);
    blocks.push_back(arena.Take(900));
    EXPECT_EQ(blocks.back().data, recycled);
    blocks.push_back(arena.Take(500));
    EXPECT_FALSE(lentHere(blocks.back().data)) << "the region's huge page in memory comes first";
    blocks.push_back(arena.Take(kRegion - 1000));
    EXPECT_EQ(blocks.back().data, large) << "not in what the region's huge page has left";
    arena.ExtendLent(large, kRegion + kLent / 2);
    blocks.push_back(arena.Take(kRegion - 1520));
    EXPECT_FALSE(lentHere(blocks.back().data)) << "the rest of the region's huge page, to its end";
    blocks.push_back(arena.Take(3000));
    EXPECT_EQ(blocks.back().data, large + kRegion - 992) << "across the bytes lent at first and those behind";
    EXPECT_EQ(arena.Withdraw(large), large + kRegion - 992 + 3008);

    holder.reset();
    EXPECT_FALSE(freed);
    blocks.clear();
    EXPECT_TRUE(freed);
}
