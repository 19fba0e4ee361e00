#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include <wx/string.h>

#include "framecodingfixtures.h"
#include "orsk/codec/binstream.h"
#include "orsk/codec/binstreamref.h"
#include "orsk/codec/hugepages.h"
#include "orsk/codec/internal/codecparams.h"
#include "orsk/codec/internal/smpstreammemory.h"
#include "orsk/codec/ud1/framedecoder.h"
#include "orsk/codec/ud1/frameheader.h"
#include "orsk/codec/ud1/predictor.h"

using namespace Orsk::Codec;
using Orsk::Codec::UD1::CFrameDecoder;

namespace {

struct SDecoded {
    CFrameDecoder::EResult result;
    std::vector<int32_t> values;
    std::vector<uint32_t> headers;
    std::vector<uint32_t> valuesBefore;
    int32_t peak;
    uint32_t endPosition;

    bool operator==(const SDecoded&) const = default;
};

// A store that is not one block in memory: the decoder reads it through the window.
class CWindowedStore : public CBinStream {
public:
    explicit CWindowedStore(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
    uint32_t GetLength() override { return uint32_t(m_bytes.size()); }
    bool WriteBlock(const uint8_t*, uint32_t, uint32_t) override { return false; }
    uint32_t ReadBlock(uint32_t pos, uint32_t len, uint8_t* dst) override
    {
        const uint32_t count = pos < m_bytes.size() ? std::min(len, uint32_t(m_bytes.size()) - pos) : 0;
        std::copy_n(m_bytes.begin() + pos, count, dst);
        return count;
    }

private:
    const std::vector<uint8_t>& m_bytes;
};

// narrow: the output holds values in 16 bits where they fit, as a decoded file's do.
// The ranges of the input the decoder said it was done with, where each starts and its bytes.
using TRanges = std::vector<std::pair<uint32_t, uint32_t>>;

// input, when given, is the block of inputBytes from MakeLargeBlock that in reads: the
// pages told consumed go back to the system at once, as the program gives them back.
SDecoded DecodeFrom(CBinStream& in, const SCodecParams& params, int32_t channels, bool narrow = false,
                    bool* heldNarrow = nullptr, int32_t pieces = 1, TRanges* consumed = nullptr,
                    const uint8_t* input = nullptr, size_t inputBytes = 0,
                    uint32_t pieceValues = CFrameDecoder::kPieceValues, uint32_t expectedEnd = 0)
{
    CSmpStreamMemory out;
    if (narrow)
        out.HoldNarrow(nullptr);
    SDecoded decoded;
    CFrameDecoder decoder(params);
    decoder.SetPieces(pieces);
    decoder.SetPieceValues(pieceValues);
    decoder.SetExpectedEnd(expectedEnd);
    if (consumed)
        decoder.SetOnConsumed([consumed, input, inputBytes](uint32_t at, uint32_t bytes) {
            consumed->emplace_back(at, bytes);
            ReleasePages(input, inputBytes, at, bytes);
        });
    decoded.result = decoder.Decode(
        in, channels, out,
        [&](uint32_t position, uint32_t values) {
            decoded.headers.push_back(position);
            decoded.valuesBefore.push_back(values);
        },
        &decoded.peak);
    decoded.values.resize(out.GetSize());
    out.ReadAt(decoded.values.data(), out.GetSize(), 0);
    decoded.endPosition = in.Tell();
    if (heldNarrow)
        *heldNarrow = out.IsNarrow();
    return decoded;
}

SDecoded Decode(const SCodecParams& params, const std::vector<uint8_t>& bytes, int32_t channels)
{
    Util::CBinStreamRef in(bytes.data(), uint32_t(bytes.size()));
    return DecodeFrom(in, params, channels);
}

int64_t Binomial(int n, int k)
{
    int64_t result = 1;
    for (int i = 1; i <= k; ++i)
        result = result * (n - i + 1) / i;
    return result;
}

// The n-th backward difference at t, with values before the stroke taken as 0.
int32_t BackwardDifference(const std::vector<int32_t>& x, int order, size_t t)
{
    int64_t sum = 0;
    for (int k = 0; k <= order; ++k) {
        if (t >= size_t(k))
            sum += (k % 2 == 0 ? 1 : -1) * Binomial(order, k) * x[t - size_t(k)];
    }
    return int32_t(sum);
}

int32_t WidthOf(const std::vector<int32_t>& residuals)
{
    int32_t width = 1;
    for (int32_t r : residuals)
        width = std::max(width, UD1::SignedBits(r));
    return width;
}

std::vector<int32_t> Ramp(size_t n)
{
    std::vector<int32_t> x;
    for (size_t t = 0; t < n; ++t)
        x.push_back(int32_t((t * t * 7 + t * 3) % 41) - 20);
    return x;
}

} // namespace

TEST(FrameDecoder, EveryOrderContinuesThePreviousFramesHistory)
{
    const SCodecParams& params = SCodecParams::SetA();
    const std::vector<int32_t> x = Ramp(40);
    for (int order = 0; order <= UD1::kMaxPredictorOrder; ++order) {
        // The first frame restarts at order 0; the second predicts from its last values.
        const std::vector<int32_t> head(x.begin(), x.begin() + 9);
        std::vector<int32_t> residuals;
        for (size_t t = head.size(); t < x.size(); ++t)
            residuals.push_back(BackwardDifference(x, order, t));
        CHandFrames frames(params);
        frames.Frame(true, WidthOf(head), 0, head).Frame(false, WidthOf(residuals), order, residuals).Terminator(1);

        const SDecoded decoded = Decode(params, frames.Bytes(), 1);
        EXPECT_EQ(decoded.result, CFrameDecoder::RESULT_OK) << "order " << order;
        EXPECT_EQ(decoded.values, x) << "order " << order;
    }
}

TEST(FrameDecoder, ChannelsKeepTheirOwnHistories)
{
    const std::vector<int32_t> left = Ramp(24);
    std::vector<int32_t> right;
    for (int32_t v : left)
        right.push_back(-3 * v + 5);
    std::vector<int32_t> interleaved;
    std::vector<int32_t> residuals;
    for (size_t t = 0; t < left.size(); ++t) {
        interleaved.push_back(left[t]);
        interleaved.push_back(right[t]);
        residuals.push_back(BackwardDifference(left, 3, t));
        residuals.push_back(BackwardDifference(right, 3, t));
    }

    for (const SCodecParams* params : {&SCodecParams::SetA(), &SCodecParams::SetC()}) {
        CHandFrames frames(*params);
        frames.Frame(false, WidthOf(residuals), 3, residuals).Terminator(2);
        const SDecoded decoded = Decode(*params, frames.Bytes(), 2);
        EXPECT_EQ(decoded.result, CFrameDecoder::RESULT_OK);
        EXPECT_EQ(decoded.values, interleaved);
    }
}

TEST(FrameDecoder, RestartFramesOfTwoChannelsUnpackWordsPerChannel)
{
    // Seven values per channel at width 5: one full word and one partial word each.
    const SCodecParams& params = SCodecParams::SetB();
    std::vector<int32_t> values;
    for (int32_t i = 0; i < 14; ++i)
        values.push_back(i % 2 == 0 ? i - 7 : 15 - i);
    std::vector<int32_t> more = {1, -1, 2, -2};
    std::vector<int32_t> expected = values;
    // A frame that continues at order 1 is one interleaved sequence again.
    int32_t last[2] = {values[12], values[13]};
    for (size_t i = 0; i < more.size(); ++i)
        expected.push_back(last[i % 2] += more[i]);

    CHandFrames frames(params);
    frames.PerChannelFrame(5, values).Frame(false, 3, 1, more).Terminator(2);
    const SDecoded decoded = Decode(params, frames.Bytes(), 2);
    EXPECT_EQ(decoded.result, CFrameDecoder::RESULT_OK);
    EXPECT_EQ(decoded.values, expected);

    // The same bytes read as set A (one sequence) give other values: the layouts differ.
    EXPECT_NE(Decode(SCodecParams::SetA(), frames.Bytes(), 2).values, expected);
}

// However many values a restart frame of words per channel holds and whatever their width,
// each channel's residuals run on across its own words: frames long enough to be unpacked in
// blocks, a left channel of one value more than the right, every width a frame can hold.
TEST(FrameDecoder, RestartFramesPerChannelHoldAnyCountAndWidth)
{
    const SCodecParams& params = SCodecParams::SetB();
    std::mt19937 random(7);
    for (const int32_t width : {2, 5, 9, 13, 16}) {
        for (const int32_t count : {1, 3, 14, 15, 64, 333, 2000, 9001, UD1::SFrameHeader::kMaxCount}) {
            std::vector<int32_t> residuals;
            for (int32_t i = 0; i < count; ++i)
                residuals.push_back(int32_t(random() << (32 - width)) >> (32 - width));
            CHandFrames frames(params);
            frames.PerChannelFrame(width, residuals).Terminator(2);
            const SDecoded decoded = Decode(params, frames.Bytes(), 2);
            ASSERT_EQ(decoded.result, CFrameDecoder::RESULT_OK) << width << " bits, " << count << " values";
            EXPECT_EQ(decoded.values, residuals) << width << " bits, " << count << " values";
            EXPECT_EQ(decoded.endPosition, frames.Bytes().size()) << width << " bits, " << count << " values";
        }
    }
}

TEST(FrameDecoder, StopsAtTheTerminatorAndReportsEveryHeader)
{
    const SCodecParams& params = SCodecParams::SetC();
    CHandFrames frames(params);
    frames.Frame(true, 4, 0, {1, 2, 3}).Frame(false, 2, 1, {1, 1, 1, 1, 1}).Terminator(1).Word(0x123456);
    const SDecoded decoded = Decode(params, frames.Bytes(), 1);
    EXPECT_EQ(decoded.result, CFrameDecoder::RESULT_OK);
    EXPECT_EQ(decoded.values, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    // Headers at 0, after 1 + 1 words and after 1 + 1 words more (3-byte words).
    EXPECT_EQ(decoded.headers, (std::vector<uint32_t>{0, 6, 12}));
    EXPECT_EQ(decoded.valuesBefore, (std::vector<uint32_t>{0, 3, 8}));
    EXPECT_EQ(decoded.peak, 8);
    EXPECT_EQ(decoded.endPosition, 15u);
}

// Frames behind other bytes, in a store the decoder cannot take as one block, decode as
// they do from memory.
TEST(FrameDecoder, AStoreNotInMemoryDecodesTheSame)
{
    const SCodecParams& params = SCodecParams::SetA();
    CHandFrames frames(params);
    frames.Word(0xABCDEF01).Frame(true, 5, 0, {3, -7, 9, -2}).Frame(false, 4, 2, {1, -1, 2, -2, 0, 1}).Terminator(2);
    const std::vector<uint8_t> bytes = frames.Bytes();

    Util::CBinStreamRef memory(bytes.data(), uint32_t(bytes.size()));
    memory.Seek(4);
    CWindowedStore windowed(bytes);
    windowed.Seek(4);
    const SDecoded fromMemory = DecodeFrom(memory, params, 2);
    EXPECT_EQ(fromMemory.result, CFrameDecoder::RESULT_OK);
    EXPECT_EQ(fromMemory.headers.front(), 4u);
    EXPECT_EQ(fromMemory.values.size(), 10u);
    EXPECT_TRUE(DecodeFrom(windowed, params, 2) == fromMemory);
}

TEST(FrameDecoder, CorruptFramesEndWithAClearResult)
{
    const SCodecParams& params = SCodecParams::SetA();
    // A frame long enough for the wide steps to take most of it, whose last residuals are
    // read a word at a time from inside its last word: with no header behind it, the input
    // ends there.
    std::vector<int32_t> longResiduals(100);
    for (size_t i = 0; i < longResiduals.size(); ++i)
        longResiduals[i] = int32_t(i * 7 % 31) - 15;
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t channels;
        CFrameDecoder::EResult result;
    } cases[] = {
        {"empty input", {}, 1, CFrameDecoder::RESULT_TRUNCATED},
        {"half a header", {0x00, 0x88}, 1, CFrameDecoder::RESULT_TRUNCATED},
        // Width 8, ten values: three words, of which one is there.
        {"residuals cut short", {0x00, 0x38, 0x00, 0x0A, 1, 2, 3, 4}, 1, CFrameDecoder::RESULT_TRUNCATED},
        {"no terminator", CHandFrames(params).Frame(true, 3, 0, {1, 2}).Bytes(), 1, CFrameDecoder::RESULT_TRUNCATED},
        {"no terminator behind a long frame", CHandFrames(params).Frame(false, 5, 1, longResiduals).Bytes(), 1,
         CFrameDecoder::RESULT_TRUNCATED},
        {"order 8", CHandFrames(params).Frame(false, 3, 8, {1, 2}).Terminator(1).Bytes(), 1,
         CFrameDecoder::RESULT_BAD_ORDER},
        {"order 15", CHandFrames(params).Frame(false, 3, 15, {1, 2}).Terminator(1).Bytes(), 1,
         CFrameDecoder::RESULT_BAD_ORDER},
        {"top byte of a 32-bit header", {0x01, 0x80, 0x00, 0x20}, 1, CFrameDecoder::RESULT_BAD_HEADER},
        {"no channels", CHandFrames(params).Terminator(1).Bytes(), 0, CFrameDecoder::RESULT_BAD_CHANNELS},
        {"three channels", CHandFrames(params).Terminator(3).Bytes(), 3, CFrameDecoder::RESULT_BAD_CHANNELS},
    };
    for (const auto& row : cases) {
        const SDecoded decoded = Decode(params, row.bytes, row.channels);
        EXPECT_EQ(decoded.result, row.result) << row.name;
        EXPECT_FALSE(CFrameDecoder::GetResultText(decoded.result).empty());
    }
}

// An output that holds values in 16 bits gets exactly what a 32-bit one gets: at the
// extremes of 16 bits it stays narrow; from the first value beyond them, in the first frame
// or a later one, it goes on in 32 bits with the values before kept.
TEST(FrameDecoder, AnOutputHeldIn16BitsDecodesTheSameValues)
{
    const SCodecParams& params = SCodecParams::SetA();
    const struct {
        const char* name;
        int32_t channels;
        CHandFrames frames;
        bool staysNarrow;
    } cases[] = {
        {"the extremes", 1,
         CHandFrames(params).Frame(true, 16, 0, {32767, -32768, 0, -1}).Frame(false, 2, 1, {1, -1, 1}).Terminator(1),
         true},
        {"beyond in the first frame", 1, CHandFrames(params).Frame(true, 16, 1, {32767, 1, -5}).Terminator(1), false},
        {"beyond in a later frame", 1,
         CHandFrames(params)
             .Frame(true, 9, 0, {100, 200})
             .Frame(false, 16, 1, {32767})
             .Frame(false, 16, 1, {-32767, 3})
             .Terminator(1),
         false},
        {"below -32768", 1, CHandFrames(params).Frame(true, 16, 0, {-32768}).Frame(false, 2, 1, {-1, 1}).Terminator(1),
         false},
        {"two channels at the extremes", 2,
         CHandFrames(params).Frame(true, 16, 0, {-32768, 32767, 5, 6}).Frame(false, 3, 1, {1, -1}).Terminator(2),
         true},
        {"two channels beyond", 2,
         CHandFrames(params).Frame(true, 16, 0, {5, 32767, -32768, 32767}).Frame(false, 3, 1, {-1, 1}).Terminator(2),
         false},
    };
    for (const auto& c : cases) {
        const SDecoded wide = Decode(params, c.frames.Bytes(), c.channels);
        ASSERT_EQ(wide.result, CFrameDecoder::RESULT_OK) << c.name;
        Util::CBinStreamRef in(c.frames.Bytes().data(), uint32_t(c.frames.Bytes().size()));
        bool heldNarrow = false;
        const SDecoded narrow = DecodeFrom(in, params, c.channels, true, &heldNarrow);
        EXPECT_TRUE(narrow == wide) << c.name;
        EXPECT_EQ(heldNarrow, c.staysNarrow) << c.name;
    }
}

// The peak is the first value of the largest magnitude, of either sign and in whichever
// frame, whether the output holds 16 bits or 32, or goes on in 32 after it.
TEST(FrameDecoder, ThePeakIsTheFirstValueOfLargestMagnitude)
{
    const SCodecParams& params = SCodecParams::SetA();
    const struct {
        const char* name;
        CHandFrames frames;
        int32_t peak;
    } cases[] = {
        {"positive", CHandFrames(params).Frame(true, 5, 0, {3, -7, 9, -2}).Terminator(1), 9},
        {"negative before an equal positive", CHandFrames(params).Frame(true, 5, 0, {-9, 9}).Terminator(1), -9},
        {"an equal one in a later frame",
         CHandFrames(params).Frame(true, 5, 0, {9}).Frame(false, 5, 0, {-9, 4}).Terminator(1), 9},
        {"a larger one in a later frame",
         CHandFrames(params).Frame(true, 5, 0, {9}).Frame(false, 6, 0, {-3, -10}).Terminator(1), -10},
        {"the negative extreme of 16 bits", CHandFrames(params).Frame(true, 16, 0, {32767, -32768}).Terminator(1),
         -32768},
        {"beyond 16 bits", CHandFrames(params).Frame(true, 16, 1, {32767, 1, -5}).Terminator(1), 32768},
        // The third difference makes the second frame's value 32768: the stroke goes on in 32
        // bits there, after the first value of that magnitude.
        {"an equal one that takes the stroke beyond 16 bits",
         CHandFrames(params).Frame(true, 16, 0, {32767, -32768, -32768}).Frame(false, 16, 3, {1}).Terminator(1),
         -32768},
        {"no values", CHandFrames(params).Terminator(1), 0},
    };
    for (const auto& c : cases) {
        for (const bool narrow : {false, true}) {
            Util::CBinStreamRef in(c.frames.Bytes().data(), uint32_t(c.frames.Bytes().size()));
            const SDecoded decoded = DecodeFrom(in, params, 1, narrow);
            ASSERT_EQ(decoded.result, CFrameDecoder::RESULT_OK) << c.name;
            EXPECT_EQ(decoded.peak, c.peak) << c.name << (narrow ? " in 16 bits" : " in 32 bits");
        }
    }
}

// A stroke of a few million values decoded by several threads gives what one thread
// gives: values, the place and count in front of every header, the peak and where the input
// is left, in 16 or 32 bits. The frames use every order with small residuals, so the
// histories that cross from piece to piece matter everywhere; in one case the values climb
// past 16 bits late in the stroke, after pieces were already held in 16. The input is said
// done with front to back, in ranges that follow one another and stay inside the frames, so
// that a caller may let them go while the stroke decodes: here their pages go back as soon
// as they are told of, while other threads may still be going through them, so that the
// frames there read as zeros up to where the next piece's bytes begin.
TEST(FrameDecoder, ALongStrokeDecodesTheSameOnSeveralThreads)
{
    const SCodecParams& params = SCodecParams::SetA();
    const struct {
        const char* name;
        int32_t channels;
        bool climbs;
        int32_t frames;
        int32_t perChannel;
    } cases[] = {{"one channel", 1, false, 700, 3000},
                 {"two channels", 2, false, 700, 3000},
                 {"two channels beyond 16 bits", 2, true, 700, 3000},
                 // Frames as short as an encoder's blocks: a piece's histories are carried
                 // over thousands of them.
                 {"two channels, short frames", 2, false, 40000, 24}};
    for (const auto& c : cases) {
        // Each channel a tone, climbing late in the stroke when asked; every frame holds
        // the differences of its order, as an encoder would write them.
        const int32_t kFrames = c.frames;
        const int32_t kPerChannel = c.perChannel;
        std::vector<std::vector<int32_t>> x(size_t(c.channels));
        for (int32_t channel = 0; channel < c.channels; ++channel) {
            for (int32_t t = 0; t < kFrames * kPerChannel; ++t) {
                const double climb = c.climbs && t > 680 * kPerChannel ? (t - 680 * kPerChannel) * 0.5 : 0.0;
                x[size_t(channel)].push_back(
                    int32_t(std::lround(9000.0 * std::sin(t * (0.003 + 0.001 * channel)) + climb)));
            }
        }
        CHandFrames frames(params);
        for (int32_t f = 0; f < kFrames; ++f) {
            // Order 0 now and then, so that some pieces begin after a frame that needs no
            // history.
            const int32_t order = f % 97 == 0 ? 0 : 1 + f % 7;
            std::vector<int32_t> residuals;
            for (int32_t t = f * kPerChannel; t < (f + 1) * kPerChannel; ++t) {
                for (int32_t channel = 0; channel < c.channels; ++channel)
                    residuals.push_back(BackwardDifference(x[size_t(channel)], order, size_t(t)));
            }
            frames.Frame(order == 0, WidthOf(residuals), order, residuals);
        }
        frames.Terminator(c.channels);
        for (const bool narrow : {false, true}) {
            Util::CBinStreamRef one(frames.Bytes().data(), uint32_t(frames.Bytes().size()));
            TRanges aloneRanges;
            const SDecoded alone = DecodeFrom(one, params, c.channels, narrow, nullptr, 1, &aloneRanges);
            const auto followOneAnother = [&](const TRanges& ranges, const char* how) {
                ASSERT_FALSE(ranges.empty()) << c.name << ", " << how;
                uint32_t next = 0;
                for (const auto& [at, bytes] : ranges) {
                    EXPECT_EQ(at, next) << c.name << ", " << how;
                    EXPECT_GT(bytes, 0u) << c.name << ", " << how;
                    next = at + bytes;
                }
                EXPECT_LT(next, alone.endPosition) << c.name << ", " << how;
            };
            followOneAnother(aloneRanges, "one thread");
            ASSERT_EQ(alone.result, CFrameDecoder::RESULT_OK) << c.name;
            ASSERT_EQ(alone.values.size(), size_t(kFrames) * size_t(kPerChannel * c.channels)) << c.name;
            for (const int32_t pieces : {2, 4}) {
                // A block of its own, mapped, so that its pages can go back.
                const size_t inputBytes = std::max(frames.Bytes().size(), kHugePageAdviceBytes);
                const TLargeBlock input = MakeLargeBlock(inputBytes);
                std::copy(frames.Bytes().begin(), frames.Bytes().end(), input.get());
                Util::CBinStreamRef in(input.get(), uint32_t(frames.Bytes().size()));
                bool heldNarrow = false;
                TRanges ranges;
                const SDecoded split = DecodeFrom(in, params, c.channels, narrow, &heldNarrow, pieces, &ranges,
                                                  input.get(), inputBytes);
                // Several threads report their pieces as they are done: in any order, but
                // every byte once.
                std::sort(ranges.begin(), ranges.end());
                followOneAnother(ranges, "several threads");
                const auto differ = std::mismatch(split.values.begin(), split.values.end(), alone.values.begin(),
                                                  alone.values.end());
                EXPECT_TRUE(split == alone)
                    << c.name << ", " << pieces << " threads" << (narrow ? ", 16 bits" : "") << ": first value apart at "
                    << (differ.first - split.values.begin()) << " of " << alone.values.size() << ", peak "
                    << split.peak << " against " << alone.peak;
                if (narrow) {
                    EXPECT_EQ(heldNarrow, !c.climbs) << c.name << ", " << pieces << " threads";
                }
            }
        }
    }
}

// A stroke's last stretch, as far as where its section ends tells, goes in shorter pieces;
// an end that is wrong only cuts the pieces otherwise: the values are those of one thread
// whatever the end.
TEST(FrameDecoder, TheLastStretchGoesInShorterPieces)
{
    const SCodecParams& params = SCodecParams::SetA();
    constexpr int32_t kFrames = 700;
    constexpr int32_t kPerFrame = 3000;
    std::vector<int32_t> x;
    for (int32_t t = 0; t < kFrames * kPerFrame; ++t)
        x.push_back(int32_t(std::lround(9000.0 * std::sin(t * 0.003))));
    CHandFrames frames(params);
    for (int32_t f = 0; f < kFrames; ++f) {
        const int32_t order = 1 + f % 4;
        std::vector<int32_t> residuals;
        for (int32_t t = f * kPerFrame; t < (f + 1) * kPerFrame; ++t)
            residuals.push_back(BackwardDifference(x, order, size_t(t)));
        frames.Frame(false, WidthOf(residuals), order, residuals);
    }
    frames.Terminator(1);
    const auto end = uint32_t(frames.Bytes().size());
    Util::CBinStreamRef one(frames.Bytes().data(), end);
    const SDecoded alone = DecodeFrom(one, params, 1);
    ASSERT_EQ(alone.result, CFrameDecoder::RESULT_OK);

    // Pieces of a 32nd of the stroke: on four threads, its last quarter is the last stretch.
    constexpr uint32_t kPieceValues = 1u << 16;
    const struct {
        const char* name;
        uint32_t expectedEnd;
        bool shorter;
    } cases[] = {{"no end", 0, false},
                 {"the section's end", end, true},
                 {"an end at the start", 1, false},
                 {"an end halfway", end / 2, true},
                 {"an end far behind", 8 * end, false}};
    for (const auto& c : cases) {
        const size_t inputBytes = std::max(size_t(end), kHugePageAdviceBytes);
        const TLargeBlock input = MakeLargeBlock(inputBytes);
        std::copy(frames.Bytes().begin(), frames.Bytes().end(), input.get());
        Util::CBinStreamRef in(input.get(), end);
        TRanges ranges;
        const SDecoded split =
            DecodeFrom(in, params, 1, false, nullptr, 4, &ranges, input.get(), inputBytes, kPieceValues, c.expectedEnd);
        EXPECT_TRUE(split == alone) << c.name;
        // The shortest piece but the last, which ends wherever the frames do, against the
        // first.
        std::sort(ranges.begin(), ranges.end());
        ASSERT_GT(ranges.size(), 2u) << c.name;
        uint32_t shortest = ranges.front().second;
        for (size_t piece = 0; piece + 1 < ranges.size(); ++piece)
            shortest = std::min(shortest, ranges[piece].second);
        EXPECT_EQ(shortest * 2 < ranges.front().second, c.shorter)
            << c.name << ": " << ranges.size() << " pieces, the shortest of " << shortest << " bytes against "
            << ranges.front().second;
    }
}

// The pieces of a stroke decoded by several threads begin wherever the frames fall: after
// frames of every order, of one value or of fewer values of a channel than its history
// holds, after restart frames whose words go per channel, in words of 24 or 32 bits. The
// frames' lengths cycle against the orders, so that each length meets each order and the
// pieces' edges fall on many of them; whatever the threads, the values, the counts in front
// of the headers, the peak and where the input is left are those of one thread.
TEST(FrameDecoder, PiecesBeginAfterFramesOfEveryKind)
{
    const struct {
        const char* name;
        const SCodecParams& params;
        int32_t channels;
    } cases[] = {{"32-bit words, two channels", SCodecParams::SetA(), 2},
                 {"24-bit words, two channels", SCodecParams::SetC(), 2},
                 {"24-bit words, one channel", SCodecParams::SetC(), 1},
                 {"restart frames with words per channel", SCodecParams::SetB(), 2}};
    const int32_t kLengths[] = {1, 2, 3, 5, 13, 14, 15, 64, 181, 2000, 9001};
    const int32_t kFrames = 1210;
    for (const auto& c : cases) {
        std::vector<std::vector<int32_t>> x(size_t(c.channels));
        std::vector<size_t> t(size_t(c.channels), 0);
        CHandFrames frames(c.params);
        for (int32_t f = 0; f < kFrames; ++f) {
            const int32_t length = kLengths[f % std::size(kLengths)];
            const int32_t order = f % 8;
            std::vector<int32_t> residuals;
            for (int32_t j = 0; j < length; ++j) {
                std::vector<int32_t>& channel = x[size_t(j % c.channels)];
                size_t& at = t[size_t(j % c.channels)];
                channel.push_back(int32_t(std::lround(9000.0 * std::sin(double(at) * 0.003))));
                residuals.push_back(BackwardDifference(channel, order, at++));
            }
            const int32_t width = WidthOf(residuals);
            // A restart frame of width 1 and order 0 would be the terminator; one of two
            // channels with words per channel is written here with as many values of each.
            const bool perChannel = c.params.wordPerChannel != 0 && c.channels == 2;
            const bool restart = order == 0 && width > 1 && (!perChannel || length % 2 == 0);
            if (restart && perChannel)
                frames.PerChannelFrame(width, residuals);
            else
                frames.Frame(restart, width, order, residuals);
        }
        frames.Terminator(c.channels);
        Util::CBinStreamRef one(frames.Bytes().data(), uint32_t(frames.Bytes().size()));
        const SDecoded alone = DecodeFrom(one, c.params, c.channels);
        ASSERT_EQ(alone.result, CFrameDecoder::RESULT_OK) << c.name;
        for (const int32_t pieces : {2, 4}) {
            // Short pieces, of a length prime to the frames' cycle, cut after many kinds.
            Util::CBinStreamRef in(frames.Bytes().data(), uint32_t(frames.Bytes().size()));
            const SDecoded split =
                DecodeFrom(in, c.params, c.channels, false, nullptr, pieces, nullptr, nullptr, 0, 7919);
            const auto differ =
                std::mismatch(split.values.begin(), split.values.end(), alone.values.begin(), alone.values.end());
            EXPECT_TRUE(split == alone) << c.name << ", " << pieces << " threads: first value apart at "
                                        << (differ.first - split.values.begin()) << " of " << alone.values.size();
        }
    }
}

// A stroke's reader asks only for the values in front of a few headers. Marks at headers
// early, late (pieces away on several threads) and at the terminator get the counts that a
// listener of every header hears; a mark between headers is not found.
TEST(FrameDecoder, MarksTellTheValuesInFrontOfTheirHeaders)
{
    const SCodecParams& params = SCodecParams::SetA();
    CHandFrames frames(params);
    for (int32_t f = 0; f < 600; ++f) {
        std::vector<int32_t> residuals(size_t(2 * (20 + f % 30)));
        for (size_t i = 0; i < residuals.size(); ++i)
            residuals[i] = int32_t((i * 7 + size_t(f)) % 23) - 11;
        frames.Frame(f == 0, WidthOf(residuals), f == 0 ? 0 : 1 + f % 7, residuals);
    }
    frames.Terminator(2);
    Util::CBinStreamRef one(frames.Bytes().data(), uint32_t(frames.Bytes().size()));
    const SDecoded every = DecodeFrom(one, params, 2);
    ASSERT_EQ(every.result, CFrameDecoder::RESULT_OK);
    const size_t kLast = every.headers.size() - 1;
    for (const int32_t pieces : {1, 4}) {
        CFrameDecoder::SHeaderMarks marks;
        marks.at = {every.headers[3], every.headers[kLast - 100], every.headers[kLast]};
        CFrameDecoder::SHeaderMarks between;
        between.at = {every.headers[3] + 4, every.headers[kLast] + 4, 1};
        for (CFrameDecoder::SHeaderMarks* asked : {&marks, &between}) {
            CFrameDecoder decoder(params);
            decoder.SetPieces(pieces);
            decoder.SetPieceValues(997);
            Util::CBinStreamRef in(frames.Bytes().data(), uint32_t(frames.Bytes().size()));
            CSmpStreamMemory out;
            ASSERT_EQ(decoder.Decode(in, 2, out, *asked), CFrameDecoder::RESULT_OK) << pieces << " threads";
        }
        EXPECT_EQ(marks.found, CFrameDecoder::SHeaderMarks::kAllFound) << pieces << " threads";
        EXPECT_EQ(marks.values, (std::array<uint32_t, 3>{every.valuesBefore[3], every.valuesBefore[kLast - 100],
                                                          every.valuesBefore[kLast]}))
            << pieces << " threads";
        EXPECT_EQ(between.found, 0u) << pieces << " threads";
    }
}
