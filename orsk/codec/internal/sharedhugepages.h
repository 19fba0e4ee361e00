#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Orsk::Codec {

// The huge pages of a fresh block that several threads fill at once, each brought in by one
// of them. Two threads whose first writes fall on one fresh huge page at once each take the
// fault and clear a huge page of their own, of which one is thrown away: four threads
// filling a stroke's values in pieces of half a huge page cleared twice the memory one
// thread does. A thread that finds a page of its range coming brings in the page behind the
// range meanwhile, but for the block's last few.
class CSharedHugePages {
public:
    // The block of bytes bytes, written from now on; a block below a huge page has nothing
    // to share.
    CSharedHugePages(uint8_t* block, size_t bytes);

    // Before this thread writes bytes [from, from + bytes) of the block: every huge page
    // they fall on is in when this returns.
    void BringIn(size_t from, size_t bytes);

private:
    enum EPage : uint8_t { PAGE_FRESH, PAGE_COMING, PAGE_IN };

    // Takes a page nobody has taken and brings it in; whether it was nobody's.
    bool Take(size_t page);

    uint8_t* m_block;
    size_t m_bytes;
    // The huge page the block begins in, as an address.
    uintptr_t m_first = 0;
    size_t m_count = 0;
    std::unique_ptr<std::atomic<uint8_t>[]> m_pages;
};

} // namespace Orsk::Codec
