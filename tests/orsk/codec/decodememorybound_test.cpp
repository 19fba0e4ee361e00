#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "orsk/codec/hugepages.h"
#include "orsk/codec/util/internal/decodedpages.h"
#include "orsk/codec/util/internal/decodememorybound.h"

using Orsk::Codec::kHugePageBytes;
using Orsk::Codec::MakeLargeBlock;
using Orsk::Codec::SStrokeExtent;
using Orsk::Codec::TLargeBlock;
using Orsk::Codec::Util::CDecodedPages;
using Orsk::Codec::Util::CDecodeMemoryBound;

namespace {

constexpr uint64_t kK = 1024;
constexpr uint64_t kM = 1024 * kK;
// Half a huge page of values always allowed, as the decoder counts them.
constexpr uint64_t kFloor = kM / 2;

// A loaded file whose pages go back as its units are decoded, and the bound of a run over
// it, as the decoder wires them: unitBytes of units, then a trailer that no unit covers. The
// pages are not thread-safe: a unit waiting in the bound reads them while another thread
// decodes, so both go through one lock, as in the decoder.
struct SRun {
    explicit SRun(uint64_t unitBytes, uint64_t trailerBytes = 0)
        : payload(MakeLargeBlock(size_t(unitBytes + trailerBytes))),
          pages(payload.get(), uint32_t(unitBytes + trailerBytes)),
          bound(unitBytes, kFloor, [this](const std::vector<SStrokeExtent>& going) {
              const std::lock_guard<std::mutex> lock(pagesLock);
              return pages.HeldBeyond(going);
          })
    {
    }
    CDecodeMemoryBound::EStart Enter(const SStrokeExtent& unit) { return bound.Enter(unit); }
    // The bytes of [at, at + bytes) are decoded and go.
    void Consumed(uint32_t at, uint32_t bytes)
    {
        const std::lock_guard<std::mutex> lock(pagesLock);
        pages.Decoded(at, bytes);
    }
    // The unit is decoded into valueBytes: its bytes go, then it leaves.
    void Decode(const SStrokeExtent& unit, uint64_t valueBytes)
    {
        Consumed(unit.at, unit.bytes);
        bound.Leave(unit, valueBytes);
    }
    // Decodes count units of unitBytes from at one after another, each into twice its bytes.
    uint32_t DecodeInTurn(uint32_t at, int count, uint32_t unitBytes)
    {
        for (int i = 0; i < count; ++i, at += unitBytes) {
            Enter({at, unitBytes});
            Decode({at, unitBytes}, 2 * uint64_t(unitBytes));
        }
        return at;
    }

    TLargeBlock payload;
    std::mutex pagesLock;
    CDecodedPages pages;
    CDecodeMemoryBound bound;
};

constexpr auto kHuge = uint32_t(kHugePageBytes);

} // namespace

TEST(DecodeMemoryBound, LetsAUnitStartWhenNoneIsUnderWayWhateverItsSize)
{
    SRun run(10 * kM);
    EXPECT_TRUE(run.bound.MayStart({0, uint32_t(10 * kM)}));
}

TEST(DecodeMemoryBound, StartsFourUnitsAtOnceEarlyInALargeFile)
{
    // The bytes not yet decoded leave room: their values are not there yet.
    SRun run(25 * kM);
    constexpr uint32_t kUnit = 3 * kM / 2;
    for (uint32_t i = 0; i < 3; ++i)
        run.Enter({i * kUnit, kUnit});
    EXPECT_TRUE(run.bound.MayStart({3 * kUnit, kUnit}));
}

// At a file's end, with nearly all its values written, a unit starts beside others only
// where the pages of the file that they all would still hold leave room: pages that one of
// them covers whole go back as it decodes, a page shared with a unit not yet decoded stays.
TEST(DecodeMemoryBound, AdmitsTheLastUnitsByThePagesTheyWouldHold)
{
    struct SCase {
        const char* name;
        uint32_t unitBytes;
        bool secondMayStart;
    };
    const SCase cases[] = {
        {"units of a huge page each, on pages of their own", kHuge, true},
        {"units of three quarters of a huge page, across the pages' edges", 3 * kHuge / 4, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Twelve units and a short trailer that no unit covers.
        SRun run(12 * uint64_t(c.unitBytes), 64 * kK);
        const uint32_t at = run.DecodeInTurn(0, 10, c.unitBytes);
        ASSERT_EQ(run.Enter({at, c.unitBytes}), CDecodeMemoryBound::START_BESIDE_OTHERS);
        EXPECT_EQ(run.bound.MayStart({at + c.unitBytes, c.unitBytes}), c.secondMayStart);
    }
}

TEST(DecodeMemoryBound, RunsEveryUnitOfASmallFileAtOnce)
{
    // Short units need few values, whatever the pages of the file.
    SRun run(kM + kM / 4);
    constexpr uint32_t kUnit = 32 * kK;
    for (uint32_t i = 0; i < 7; ++i)
        run.Enter({i * kUnit, kUnit});
    EXPECT_TRUE(run.bound.MayStart({7 * kUnit, kUnit}));
}

TEST(DecodeMemoryBound, GivesLessRoomForAFileThatCodesLittle)
{
    // The budget is the values the file will give, learnt from the units decoded: the
    // file's pages not yet decoded take most of it where values are hardly larger than
    // their bytes.
    struct SCase {
        const char* name;
        uint64_t firstValues;
        bool secondMayStart;
    };
    const SCase cases[] = {
        {"values twice the bytes", 20 * kM, true},
        {"values smaller than the bytes", 8 * kM, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SRun run(100 * kM);
        run.Enter({0, uint32_t(10 * kM)});
        run.Decode({0, uint32_t(10 * kM)}, c.firstValues);
        run.Enter({uint32_t(10 * kM), uint32_t(5 * kM)});
        EXPECT_EQ(run.bound.MayStart({uint32_t(15 * kM), uint32_t(5 * kM)}), c.secondMayStart);
    }
}

TEST(DecodeMemoryBound, AFailedUnitTeachesNothing)
{
    // A unit that fails gives no values: counted as decoded, it would make the file seem to
    // code to nothing, its values needing no room and its budget none.
    SRun run(100 * kM);
    run.Enter({0, uint32_t(40 * kM)});
    run.Decode({0, uint32_t(40 * kM)}, 0);
    run.Enter({uint32_t(40 * kM), uint32_t(10 * kM)});
    run.Enter({uint32_t(50 * kM), uint32_t(10 * kM)});
    EXPECT_TRUE(run.bound.MayStart({uint32_t(60 * kM), uint32_t(10 * kM)}));
}

// A unit waiting for memory starts once what stood in its way is gone: the units under way
// that end, or the file's pages that go back while they go on, as long strokes report the
// bytes they are done with.
TEST(DecodeMemoryBound, AWaitingUnitStartsOnceWhatStoodInItsWayGoes)
{
    constexpr uint32_t kUnit = 3 * kHuge / 4;
    for (const bool byPages : {false, true}) {
        SCOPED_TRACE(byPages ? "the pages went back" : "the units under way ended");
        SRun run(12 * uint64_t(kUnit), 64 * kK);
        const uint32_t at = run.DecodeInTurn(0, 8, kUnit);
        const SStrokeExtent first{at, kUnit};
        const SStrokeExtent second{at + kUnit, kUnit};
        const SStrokeExtent next{at + 2 * kUnit, kUnit};
        run.Enter(first);
        run.Enter(second);
        ASSERT_FALSE(run.bound.MayStart(next));
        std::thread waiting([&] { run.Enter(next); });
        if (byPages) {
            run.Consumed(first.at, 2 * kUnit);
            run.bound.PagesReleased();
        } else {
            run.Decode(first, 2 * uint64_t(kUnit));
            run.Decode(second, 2 * uint64_t(kUnit));
        }
        waiting.join();
    }
}

// A unit that starts with none under way runs alone when the others wait for memory or
// none is left: its worker may take the idle ones to help with its strokes. The first
// unit of a run is not alone: the workers are about to take the rest.
TEST(DecodeMemoryBound, TellsAUnitThatRunsAlone)
{
    constexpr uint32_t kUnit = 3 * kHuge / 4;
    SRun run(12 * uint64_t(kUnit), 64 * kK);
    EXPECT_EQ(run.Enter({0, kUnit}), CDecodeMemoryBound::START_BESIDE_OTHERS);
    run.Decode({0, kUnit}, 2 * uint64_t(kUnit));
    const uint32_t at = run.DecodeInTurn(kUnit, 9, kUnit);
    const SStrokeExtent underWay{at, kUnit};
    const SStrokeExtent last{at + kUnit, kUnit};
    run.Enter(underWay);
    ASSERT_FALSE(run.bound.MayStart(last));
    CDecodeMemoryBound::EStart lastStart = CDecodeMemoryBound::START_BESIDE_OTHERS;
    std::thread waiting([&] { lastStart = run.Enter(last); });
    // The unit under way leaves before its pages go: the other way round, a last unit that
    // comes between the two finds room beside it and rightly starts beside others.
    run.bound.Leave(underWay, 2 * uint64_t(kUnit));
    run.Consumed(underWay.at, underWay.bytes);
    waiting.join();
    EXPECT_EQ(lastStart, CDecodeMemoryBound::START_ALONE);
}
