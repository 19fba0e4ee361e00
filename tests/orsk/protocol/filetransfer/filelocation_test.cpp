/*
 * Checks how a location fills the fields it is not given, and how locations sort. Fields compare
 * in turn as unsigned numbers, so -1 counts as 0xFFFFFFFF and comes after every real value: {0, 1,
 * -1} follows {0, 1, 5} but precedes {0, 2, 0}.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/protocol/filetransfer/filelocation.h"

using Orsk::Protocol::FileTransfer::SFileLocation;

TEST(SFileLocation, ConstructorsFillTheRestWithNone)
{
    EXPECT_EQ(SFileLocation(), SFileLocation(-1, -1, -1));
    EXPECT_EQ(SFileLocation(2), SFileLocation(2, -1, -1));
    EXPECT_EQ(SFileLocation(2, 3), SFileLocation(2, 3, -1));
    EXPECT_NE(SFileLocation(2, 3, 4), SFileLocation(2, 3, 5));
}

TEST(SFileLocation, OrdersFieldByFieldUnsignedWithNoneLast)
{
    // Already in order; shuffled and sorted, it must come back the same.
    const std::vector<SFileLocation> ordered = {
        {0, 0, 0}, {0, 1, 5}, {0, 1, -1}, {0, 2, 0}, {0, 5, 7},
        {0, -1, -1}, {1, 0, 0}, {31, 0x7FFFFFFF, 0}, {-1, -1, -1},
    };
    for (size_t i = 0; i + 1 < ordered.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(ordered[i] < ordered[i + 1]);
        EXPECT_FALSE(ordered[i + 1] < ordered[i]);
        EXPECT_FALSE(ordered[i] < ordered[i]);
    }
    std::vector<SFileLocation> shuffled(ordered.rbegin(), ordered.rend());
    // A fixed shuffle keeps the test repeatable: reversed and rotated by four, the nine entries
    // start at index 4, 3, 2, 1, 0, then 8, 7, 6, 5.
    std::rotate(shuffled.begin(), shuffled.begin() + 4, shuffled.end());
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, ordered);
}
