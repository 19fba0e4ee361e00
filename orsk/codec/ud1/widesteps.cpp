#include "orsk/codec/ud1/widesteps.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include <immintrin.h>

#include "orsk/codec/ud1/risingbinomial.h"

#define ORSK_WIDE __attribute__((target("avx2")))

namespace Orsk::Codec::UD1 {

namespace {

// How eight residuals of one width are taken from the words at once. Eight residuals of w
// bits take w bytes, so each eight start on a byte and unpack alike. The first four are
// taken from the 16 bytes from where they start, the last four from the 16 bytes from
// high: the three bytes that hold each residual are put most significant first into its
// 32-bit lane, shifted up by where it starts in its first byte, and brought down to w
// bits with their sign.
struct SWidePlan {
    std::array<uint8_t, 32> shuffle{};
    std::array<int32_t, 8> shift{};
    int32_t high = 0;
};

constexpr SWidePlan MakePlan(int32_t width)
{
    SWidePlan plan;
    plan.high = 4 * width / 8;
    for (int32_t i = 0; i < 8; ++i) {
        const int32_t half = i / 4;
        const int32_t bit = i * width - 8 * (half == 0 ? 0 : plan.high);
        const int32_t byte = bit / 8;
        const auto lane = size_t(4 * i);
        plan.shuffle[lane] = 0x80;
        plan.shuffle[lane + 1] = uint8_t(byte + 2);
        plan.shuffle[lane + 2] = uint8_t(byte + 1);
        plan.shuffle[lane + 3] = uint8_t(byte);
        plan.shift[size_t(i)] = bit % 8;
    }
    return plan;
}

template <size_t... Widths>
constexpr std::array<SWidePlan, sizeof...(Widths)> MakePlans(std::index_sequence<Widths...>)
{
    return {MakePlan(int32_t(Widths))...};
}

// Widths 1 to 16; width 0 does not occur.
constexpr std::array<SWidePlan, 17> kPlans = MakePlans(std::make_index_sequence<17>());

// Eight residuals are taken at a time, each into a lane of its own, and each lane keeps
// its own running sums, block after block: the sums of one lane weigh its residuals by
// how many blocks from the end they are, where the frame's sums weigh them by how many
// values of their channel. Both are polynomials, so the frame's sum of each order is the
// lanes' sums of that order and below, each times a number that depends only on the lane
// and the orders: kLaneWeights[channels - 1][j][t], for level j of the frame (0 the sum of
// the residuals, each next the sum of the one before) from a lane's level t.
//
// A residual s steps of its channel from the frame's last value weighs C(s + j, j) in
// level j. With stride the values of its channel in a block, a residual in a lane whose
// residuals are b steps from the block's last of the channel, a blocks from the last
// block, is s = stride a + b steps away; the lane's level t weighs it C(a + t, t). So the
// lane's numbers solve C(stride a + b + j, j) = sum over t <= j of w[t] C(a + t, t) for
// every a: by the Newton series of both sides in a, exactly, in integers.
using TLaneWeights = std::array<std::array<std::array<std::array<uint32_t, 8>, 7>, 7>, 2>;

constexpr int64_t Choose(int64_t n, int64_t k)
{
    int64_t result = 1;
    for (int64_t i = 0; i < k; ++i)
        result = result * (n - i) / (i + 1);
    return result;
}

constexpr TLaneWeights MakeLaneWeights()
{
    TLaneWeights weights{};
    for (int64_t channels = 1; channels <= 2; ++channels) {
        const int64_t stride = 8 / channels;
        for (int64_t lane = 0; lane < 8; ++lane) {
            const int64_t b = stride - 1 - lane / channels;
            for (int64_t j = 0; j < 7; ++j) {
                // The forward differences at 0 of a -> C(stride a + b + j, j).
                int64_t differences[7] = {};
                for (int64_t s = 0; s <= j; ++s) {
                    for (int64_t u = 0; u <= s; ++u) {
                        const int64_t term = Choose(s, u) * Choose(stride * u + b + j, j);
                        differences[s] += (s - u) % 2 == 0 ? term : -term;
                    }
                }
                // C(a + t, t) = sum over s of C(t, s) C(a, s).
                int64_t w[7] = {};
                for (int64_t t = j; t >= 0; --t) {
                    w[t] = differences[t];
                    for (int64_t above = t + 1; above <= j; ++above)
                        w[t] -= w[above] * Choose(above, t);
                    weights[size_t(channels - 1)][size_t(j)][size_t(t)][size_t(lane)] = uint32_t(w[t]);
                }
            }
        }
    }
    return weights;
}

constexpr TLaneWeights kLaneWeights = MakeLaneWeights();

// The sums of the even lanes in lane 0 and of the odd lanes in lane 1 for two channels;
// of all lanes in lane 0 for one.
template <int32_t Channels>
ORSK_WIDE inline __m128i ChannelTotals(__m256i x)
{
    __m128i half = _mm_add_epi32(_mm256_castsi256_si128(x), _mm256_extracti128_si256(x, 1));
    half = _mm_add_epi32(half, _mm_unpackhi_epi64(half, half));
    if constexpr (Channels == 1)
        half = _mm_add_epi32(half, _mm_shuffle_epi32(half, 0x55));
    return half;
}

// Takes the blocks of eight residuals of one width, one residual to a lane.
struct SBlockUnpacker {
    ORSK_WIDE explicit SBlockUnpacker(int32_t width)
        : high(kPlans[size_t(width)].high),
          shuffle(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(kPlans[size_t(width)].shuffle.data()))),
          shift(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(kPlans[size_t(width)].shift.data()))),
          down(_mm_cvtsi32_si128(32 - width))
    {
    }

    ORSK_WIDE __m256i Block(const uint8_t* words) const
    {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + high));
        const __m256i x = _mm256_inserti128_si256(_mm256_castsi128_si256(first), second, 1);
        return _mm256_sra_epi32(_mm256_sllv_epi32(_mm256_shuffle_epi8(x, shuffle), shift), down);
    }

    int32_t high;
    __m256i shuffle;
    __m256i shift;
    __m128i down;
};

ORSK_WIDE int32_t UnpackWide(const uint8_t* words, int32_t blocks, int32_t width, int32_t* residuals)
{
    const SBlockUnpacker unpacker(width);
    for (int32_t block = 0; block < blocks; ++block, words += width, residuals += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(residuals), unpacker.Block(words));
    return blocks * 8;
}

// Sixteen values at a time: the bounds kept per lane and brought together at the end.
ORSK_WIDE int32_t StoreNarrowWide(const int32_t* values, int32_t blocks, int16_t* to, int32_t& least, int32_t& most)
{
    __m256i low = _mm256_set1_epi32(least);
    __m256i high = _mm256_set1_epi32(most);
    for (int32_t block = 0; block < blocks; ++block, values += 16, to += 16) {
        const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values));
        const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values + 8));
        low = _mm256_min_epi32(low, _mm256_min_epi32(first, second));
        high = _mm256_max_epi32(high, _mm256_max_epi32(first, second));
        // Packing saturates where a cast wraps; the two differ only for values that do not
        // fit, and what is stored then is not used.
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(first, second), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), packed);
    }
    __m128i low4 = _mm_min_epi32(_mm256_castsi256_si128(low), _mm256_extracti128_si256(low, 1));
    low4 = _mm_min_epi32(low4, _mm_unpackhi_epi64(low4, low4));
    low4 = _mm_min_epi32(low4, _mm_shuffle_epi32(low4, 0x55));
    __m128i high4 = _mm_max_epi32(_mm256_castsi256_si128(high), _mm256_extracti128_si256(high, 1));
    high4 = _mm_max_epi32(high4, _mm_unpackhi_epi64(high4, high4));
    high4 = _mm_max_epi32(high4, _mm_shuffle_epi32(high4, 0x55));
    least = _mm_cvtsi128_si32(low4);
    most = _mm_cvtsi128_si32(high4);
    return blocks * 16;
}

ORSK_WIDE int32_t FindNarrowWide(const int16_t* values, int32_t blocks, int16_t least, int16_t most)
{
    const __m256i low = _mm256_set1_epi16(least);
    const __m256i high = _mm256_set1_epi16(most);
    int32_t block = 0;
    for (; block < blocks; ++block, values += 16) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values));
        const __m256i hit = _mm256_or_si256(_mm256_cmpeq_epi16(x, low), _mm256_cmpeq_epi16(x, high));
        if (_mm256_testz_si256(hit, hit) == 0)
            break;
    }
    return block * 16;
}

template <int32_t Order, int32_t Channels>
ORSK_WIDE int32_t AdvanceWide(const uint8_t* words, int32_t blocks, int32_t width, uint32_t* sums)
{
    const SBlockUnpacker unpacker(width);
    __m256i lanes[Order];
    for (__m256i& lane : lanes)
        lane = _mm256_setzero_si256();
    for (int32_t block = 0; block < blocks; ++block, words += width) {
        __m256i x = unpacker.Block(words);
#pragma GCC unroll 8
        for (int32_t j = 0; j < Order; ++j)
            x = lanes[j] = _mm256_add_epi32(lanes[j], x);
    }
    // The frame's levels from the residuals, then from the sums it had before them, which
    // over m values of a channel with no residual give level j the sum over t <= j of
    // C(m - 1 + t, t) times level j - t.
    const auto& weights = kLaneWeights[size_t(Channels - 1)];
    const auto steps = uint32_t(blocks * 8 / Channels);
    uint32_t carried[Order];
    for (int32_t t = 0; t < Order; ++t)
        carried[t] = RisingBinomial(steps - 1, t);
    uint32_t before[Channels][Order];
    for (int32_t c = 0; c < Channels; ++c)
        for (int32_t j = 0; j < Order; ++j)
            before[c][j] = sums[c * Order + Order - 1 - j];
    for (int32_t j = 0; j < Order; ++j) {
        __m256i level = _mm256_setzero_si256();
        for (int32_t t = 0; t <= j; ++t) {
            const auto* w = reinterpret_cast<const __m256i*>(weights[size_t(j)][size_t(t)].data());
            level = _mm256_add_epi32(level, _mm256_mullo_epi32(lanes[t], _mm256_loadu_si256(w)));
        }
        const __m128i totals = ChannelTotals<Channels>(level);
        const uint32_t fromLanes[2] = {uint32_t(_mm_extract_epi32(totals, 0)), uint32_t(_mm_extract_epi32(totals, 1))};
        for (int32_t c = 0; c < Channels; ++c) {
            uint32_t sum = fromLanes[c];
            for (int32_t t = 0; t <= j; ++t)
                sum += carried[t] * before[c][j - t];
            sums[c * Order + Order - 1 - j] = sum;
        }
    }
    return blocks * 8;
}

template <int32_t Channels, int32_t... Orders>
int32_t AdvanceOrder(int32_t order, const uint8_t* words, int32_t blocks, int32_t width, uint32_t* sums,
                     std::integer_sequence<int32_t, Orders...>)
{
    int32_t taken = 0;
    ((order == Orders ? void(taken = AdvanceWide<Orders, Channels>(words, blocks, width, sums)) : void()), ...);
    return taken;
}

// The blocks that may be taken from words up to limit, of at most most residuals.
int32_t Blocks(const uint8_t* words, const uint8_t* limit, int32_t width, int32_t most)
{
    if (!WideStepsRun() || limit - words < kWideReach)
        return 0;
    return int32_t(std::min<std::ptrdiff_t>(most / 8, (limit - words - kWideReach) / width + 1));
}

} // namespace

bool WideStepsRun()
{
    static const bool runs = __builtin_cpu_supports("avx2");
    return runs;
}

int32_t UnpackBlocks(const uint8_t* words, const uint8_t* limit, int32_t width, int32_t most, int32_t* residuals)
{
    const int32_t blocks = Blocks(words, limit, width, most);
    return blocks == 0 ? 0 : UnpackWide(words, blocks, width, residuals);
}

int32_t StoreNarrowBlocks(const int32_t* values, int32_t count, int16_t* to, int32_t& least, int32_t& most)
{
    if (!WideStepsRun() || count < 16)
        return 0;
    return StoreNarrowWide(values, count / 16, to, least, most);
}

int32_t FindNarrowBlocks(const int16_t* values, int32_t count, int16_t least, int16_t most)
{
    if (!WideStepsRun() || count < 16)
        return 0;
    return FindNarrowWide(values, count / 16, least, most);
}

int32_t AdvanceSums(int32_t order, int32_t channels, const uint8_t* words, const uint8_t* limit, int32_t width,
                    int32_t most, uint32_t* sums)
{
    const int32_t blocks = Blocks(words, limit, width, most);
    if (blocks == 0)
        return 0;
    const auto orders = std::integer_sequence<int32_t, 1, 2, 3, 4, 5, 6, 7>();
    return channels == 2 ? AdvanceOrder<2>(order, words, blocks, width, sums, orders)
                         : AdvanceOrder<1>(order, words, blocks, width, sums, orders);
}

} // namespace Orsk::Codec::UD1
