#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "orsk/codec/internal/hugepages.h"

using namespace Orsk::Codec;

// Blocks on either side of the size where they become mappings of their own, and of whole
// and partly used huge pages, hold every byte they were asked for.
TEST(LargeBlock, EveryByteAskedForIsThere)
{
    constexpr size_t kMiB = size_t(1) << 20;
    for (const size_t bytes : {size_t(0), size_t(1), kHugePageAdviceBytes - 1, kHugePageAdviceBytes, 2 * kMiB,
                               2 * kMiB + 1, 3 * kMiB + kMiB / 2}) {
        TLargeBlock block = MakeLargeBlock(bytes);
        ASSERT_NE(block, nullptr) << bytes;
        for (size_t i = 0; i < bytes; ++i)
            block[i] = uint8_t(i * 7 + 1);
        size_t wrong = 0;
        for (size_t i = 0; i < bytes; ++i)
            wrong += block[i] != uint8_t(i * 7 + 1);
        EXPECT_EQ(wrong, 0u) << bytes;
    }
    // A caller's own array is freed as one.
    TLargeBlock adopted = std::make_unique<uint8_t[]>(16);
    EXPECT_EQ(adopted.get_deleter().bytes, 0u);
}
