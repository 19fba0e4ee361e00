#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "orsk/codec/hugepages.h"
#include "orsk/codec/internal/sharedhugepages.h"

using Orsk::Codec::CSharedHugePages;
using Orsk::Codec::kHugePageBytes;

namespace {

const size_t kPage = size_t(sysconf(_SC_PAGESIZE));

// Which small pages of [from, from + bytes) are resident.
std::vector<bool> Resident(const uint8_t* from, size_t bytes)
{
    std::vector<unsigned char> pages(bytes / kPage);
    EXPECT_EQ(mincore(const_cast<uint8_t*>(from), bytes, pages.data()), 0);
    std::vector<bool> resident;
    for (const unsigned char page : pages)
        resident.push_back((page & 1) != 0);
    return resident;
}

bool CanBringIn()
{
#ifdef MADV_POPULATE_WRITE
    const Orsk::Codec::TLargeBlock probe = Orsk::Codec::MakeLargeBlock(kHugePageBytes);
    return madvise(probe.get(), kPage, MADV_POPULATE_WRITE) == 0;
#else
    return false;
#endif
}

} // namespace

// A range brings in the huge pages it falls on, as far as they lie in the block, and no
// other. The block begins half-way into a huge page, as a block cut from a region may; the
// kernel may bring in the rest of a huge page the block shares, which is the neighbour's.
TEST(SharedHugePages, ARangeBringsInTheHugePagesItFallsOn)
{
    if (!CanBringIn())
        GTEST_SKIP() << "this kernel cannot bring pages in ahead of their first write";
    constexpr size_t kHuge = kHugePageBytes;
    const struct {
        const char* name;
        size_t from;
        size_t bytes;
        // The mapping's huge pages the range falls on.
        size_t first;
        size_t last;
    } cases[] = {{"in the block's first huge page", 100, 200, 0, 0},
                 {"across two huge pages", kHuge / 2 + kHuge - 8, 16, 1, 2},
                 {"the block's last byte", 3 * kHuge - 1, 1, 3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Orsk::Codec::TLargeBlock mapping = Orsk::Codec::MakeLargeBlock(4 * kHuge);
        uint8_t* block = mapping.get() + kHuge / 2;
        CSharedHugePages pages(block, 3 * kHuge);
        pages.BringIn(c.from, c.bytes);
        for (size_t huge = 0; huge < 4; ++huge) {
            const uint8_t* from = std::max(mapping.get() + huge * kHuge, block);
            const uint8_t* to = std::min(mapping.get() + (huge + 1) * kHuge, block + 3 * kHuge);
            const std::vector<bool> resident = Resident(from, size_t(to - from));
            const bool in = huge >= c.first && huge <= c.last;
            EXPECT_EQ(std::count(resident.begin(), resident.end(), true), in ? std::ptrdiff_t(resident.size()) : 0)
                << "huge page " << huge;
        }
    }
}

// Threads that each bring in their piece and fill it, pieces sharing huge pages, leave the
// block holding every piece as it was written: bringing a page in while a neighbour writes
// its part leaves that part alone, and no thread waits for ever on a page another took.
TEST(SharedHugePages, ThreadsFillingPiecesOfSharedPagesKeepEveryPiece)
{
    constexpr size_t kPiece = kHugePageBytes * 3 / 4;
    constexpr size_t kPieces = 16;
    const Orsk::Codec::TLargeBlock mapping = Orsk::Codec::MakeLargeBlock(kPieces * kPiece + kHugePageBytes);
    uint8_t* block = mapping.get() + kPage;
    CSharedHugePages pages(block, kPieces * kPiece);
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (size_t piece = next++; piece < kPieces; piece = next++) {
                pages.BringIn(piece * kPiece, kPiece);
                std::fill_n(block + piece * kPiece, kPiece, uint8_t(piece + 1));
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (size_t piece = 0; piece < kPieces; ++piece) {
        const uint8_t* at = block + piece * kPiece;
        EXPECT_TRUE(std::all_of(at, at + kPiece, [piece](uint8_t b) { return b == uint8_t(piece + 1); }))
            << "piece " << piece;
    }
}
