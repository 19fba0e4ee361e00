#include "orsk/codec/internal/hugepages.h"

#include <cstdint>

#include <sys/mman.h>

namespace Orsk::Codec {

namespace {

constexpr uintptr_t kHugePage = uintptr_t(2) << 20;

} // namespace

void AdviseHugePages(void* data, size_t bytes)
{
    if (data == nullptr || bytes < kHugePageAdviceBytes)
        return;
    // Only whole huge pages inside the block: the advice applies to the pages it covers,
    // and the block's neighbours are not ours to advise.
    const auto begin = reinterpret_cast<uintptr_t>(data);
    const uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t last = (begin + bytes) & ~(kHugePage - 1);
#ifdef MADV_HUGEPAGE
    if (first < last)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}

} // namespace Orsk::Codec
