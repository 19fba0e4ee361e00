#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

#include "orsk/codec/util/internal/decodememorybound.h"

using Orsk::Codec::Util::CDecodeMemoryBound;

namespace {

constexpr uint64_t kK = 1024;
constexpr uint64_t kM = 1024 * kK;
// A huge page of slack a unit, two always allowed, as the decoder counts them.
constexpr uint64_t kSlack = 2 * kM;
constexpr uint64_t kFloor = 4 * kM;

// Decodes units of unitBytes one after another, each into valueBytes.
void DecodeInTurn(CDecodeMemoryBound& bound, int units, uint64_t unitBytes, uint64_t valueBytes)
{
    for (int i = 0; i < units; ++i) {
        bound.Enter(unitBytes);
        bound.Leave(unitBytes, valueBytes);
    }
}

} // namespace

TEST(DecodeMemoryBound, LetsAUnitStartWhenNoneIsUnderWayWhateverItsSize)
{
    CDecodeMemoryBound bound(10 * kM, 64 * kM, 0);
    EXPECT_TRUE(bound.MayStart(10 * kM));
}

TEST(DecodeMemoryBound, StartsFourUnitsAtOnceEarlyInALargeFile)
{
    // The bytes not yet decoded leave room: their values are not there yet.
    CDecodeMemoryBound bound(25 * kM, kSlack, kFloor);
    for (int i = 0; i < 3; ++i)
        bound.Enter(3 * kM / 2);
    EXPECT_TRUE(bound.MayStart(3 * kM / 2));
}

TEST(DecodeMemoryBound, HoldsBackAThirdUnitAtTheEndOfALargeFileUntilOneEnds)
{
    CDecodeMemoryBound bound(25 * kM, kSlack, kFloor);
    DecodeInTurn(bound, 15, 3 * kM / 2, 3 * kM);
    bound.Enter(kM + kM / 4);
    ASSERT_TRUE(bound.MayStart(kM + kM / 4)); // the floor's two
    bound.Enter(kM + kM / 4);
    EXPECT_FALSE(bound.MayStart(kK));
    bound.Leave(kM + kM / 4, 5 * kM / 2);
    EXPECT_TRUE(bound.MayStart(kK));
}

TEST(DecodeMemoryBound, RunsEveryUnitOfASmallFileAtOnce)
{
    // A short unit cannot hold a huge page it does not fill.
    CDecodeMemoryBound bound(kM + kM / 4, kSlack, kFloor);
    for (int i = 0; i < 9; ++i)
        bound.Enter(128 * kK);
    EXPECT_TRUE(bound.MayStart(128 * kK));
}

TEST(DecodeMemoryBound, GivesLessRoomForAFileThatCodesLittle)
{
    // Units not started leave room only as far as their values outgrow their bytes, learnt
    // from the units decoded.
    struct SCase {
        const char* name;
        uint64_t firstValues;
        bool thirdMayStart;
    };
    const SCase cases[] = {
        {"values twice the bytes", 20 * kM, true},
        {"values as large as the bytes", 10 * kM, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CDecodeMemoryBound bound(100 * kM, kSlack, kFloor);
        DecodeInTurn(bound, 1, 10 * kM, c.firstValues);
        bound.Enter(5 * kM);
        bound.Enter(5 * kM);
        EXPECT_EQ(bound.MayStart(5 * kM), c.thirdMayStart);
    }
}

TEST(DecodeMemoryBound, AFailedUnitTeachesNothing)
{
    // A unit that fails gives no values: counted as decoded, it would make the file seem to
    // code to nothing and hold the rest of the run back to the floor.
    CDecodeMemoryBound bound(100 * kM, kSlack, kFloor);
    bound.Enter(40 * kM);
    bound.Leave(40 * kM, 0);
    bound.Enter(10 * kM);
    bound.Enter(10 * kM);
    EXPECT_TRUE(bound.MayStart(10 * kM));
}

TEST(DecodeMemoryBound, AWaitingUnitStartsOnceTheUnitInItsWayEnds)
{
    CDecodeMemoryBound bound(25 * kM, kSlack, kFloor);
    DecodeInTurn(bound, 15, 3 * kM / 2, 3 * kM);
    bound.Enter(kM + kM / 4);
    bound.Enter(kM + kM / 4);
    ASSERT_FALSE(bound.MayStart(kK));
    std::thread waiting([&] {
        bound.Enter(kK);
        bound.Leave(kK, 2 * kK);
    });
    bound.Leave(kM + kM / 4, 5 * kM / 2);
    waiting.join();
    bound.Leave(kM + kM / 4, 5 * kM / 2);
    EXPECT_TRUE(bound.MayStart(25 * kM));
}
