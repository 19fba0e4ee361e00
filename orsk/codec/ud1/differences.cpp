#include "orsk/codec/ud1/differences.h"

#include <algorithm>
#include <cstring>

namespace Orsk::Codec::UD1 {

namespace {

// Bits of the shortest two's-complement form of every value whose magnitudes were or-ed, at
// least the least width: the lowest bit set makes magnitudes of 0 and 1 two bits wide, as the
// least width is, and no other wider, so neither a test for 0 nor a floor is left to take.
static_assert(CDifferences::kMinWidth == 2);
int32_t WidthOfMagnitudes(uint32_t magnitudes) { return 33 - __builtin_clz(magnitudes | 1); }

// Eight values at once, in one vector register where the processor has AVX2 and in two
// elsewhere (SSE2 on every x86-64): the planner takes each block's differences of every
// order, and that is most of an encode's arithmetic. The helpers are inlined into each
// caller, so that each is built for the caller's instruction set.
using TLanes = uint32_t __attribute__((vector_size(32)));
using TSignedLanes = int32_t __attribute__((vector_size(32)));
constexpr int32_t kLanes = 8;

// The helpers below pass vectors by value, which the compiler warns would be passed
// differently with AVX2 and without; they are always inlined, so no call passes one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

[[gnu::always_inline]] inline TLanes LoadLanes(const int32_t* at)
{
    TLanes lanes;
    std::memcpy(&lanes, at, sizeof lanes);
    return lanes;
}

[[gnu::always_inline]] inline void Store(int32_t* at, const TLanes& lanes) { std::memcpy(at, &lanes, sizeof lanes); }
[[gnu::always_inline]] inline void Store(int32_t* at, uint32_t value) { *at = int32_t(value); }

// Or-s the magnitudes of one value's residual, or of a vector's, into those of their kind.
[[gnu::always_inline]] inline void OrMagnitude(uint32_t& ored, TLanes&, uint32_t residual)
{
    ored |= residual ^ uint32_t(int32_t(residual) >> 31);
}
[[gnu::always_inline]] inline void OrMagnitude(uint32_t&, TLanes& ored, const TLanes& residuals)
{
    ored |= residuals ^ TLanes(TSignedLanes(residuals) >> 31);
}

// The differences of orders 0 to 4 at a value, from it (x0) and the four before it of its
// channel (x1 the nearest), in 32-bit wrapping arithmetic: the same as a running history of
// each order's last difference gives, without needing the values before it in turn.
template <typename T>
[[gnu::always_inline]] inline std::array<T, kEncoderOrders> DifferencesAt(T x0, T x1, T x2, T x3, T x4)
{
    // Each order at the value (a) and at one (b), two (c) and three (d) values before it.
    const T a1 = x0 - x1, b1 = x1 - x2, c1 = x2 - x3, d1 = x3 - x4;
    const T a2 = a1 - b1, b2 = b1 - c1, c2 = c1 - d1;
    const T a3 = a2 - b2, b3 = b2 - c2;
    return {x0, a1, a2, a3, a3 - b3};
}

// WalkLanes's groups of eight values alone; where the values left over start.
template <int32_t Channels, typename Visit>
[[gnu::always_inline]] inline int32_t WalkWholeLanes(const int32_t* at, int32_t from, int32_t to, Visit&& visit)
{
    constexpr int32_t c = Channels;
    int32_t i = from;
    for (; i + kLanes <= to; i += kLanes) {
        visit(i, DifferencesAt(LoadLanes(at + i), LoadLanes(at + i - c), LoadLanes(at + i - 2 * c),
                               LoadLanes(at + i - 3 * c), LoadLanes(at + i - 4 * c)));
    }
    return i;
}

// Hands visit(index, differences) the differences of values from to to - 1, eight values' at
// a time (as TLanes) and the rest one value's at a time (as uint32_t). at[i] is value i, and
// the four values of its channel before it lie at at[i - Channels] on down, before from too.
// Inlined into each caller, so that the visitor's sums stay in registers.
template <int32_t Channels, typename Visit>
[[gnu::always_inline]] inline void WalkLanes(const int32_t* at, int32_t from, int32_t to, Visit&& visit)
{
    constexpr int32_t c = Channels;
    int32_t i = WalkWholeLanes<Channels>(at, from, to, visit);
    for (; i < to; ++i) {
        visit(i, DifferencesAt(uint32_t(at[i]), uint32_t(at[i - c]), uint32_t(at[i - 2 * c]), uint32_t(at[i - 3 * c]),
                               uint32_t(at[i - 4 * c])));
    }
}

// The differences of count values (channels interleaved) as WalkLanes hands them, previous
// holding the last kPrimingValues values of each channel before them, interleaved; then
// previous holds those of the call's end. Only the call's first values need the history:
// they are staged behind it, and every later value finds the values before it in the call.
template <int32_t Channels, typename Visit>
[[gnu::always_inline]] inline void ComputeInLanes(int32_t* previous, const int32_t* values, int32_t count, Visit&& visit)
{
    constexpr int32_t kHead = kPrimingValues * Channels;
    constexpr int32_t kStaged = std::max(kHead, kLanes);
    std::array<int32_t, kHead + kStaged> stage{};
    std::copy_n(previous, kHead, stage.begin());
    const int32_t head = std::min(count, kStaged);
    std::copy_n(values, head, stage.begin() + kHead);
    WalkLanes<Channels>(stage.data() + kHead, 0, head, visit);
    WalkLanes<Channels>(values, head, count, visit);
    const int32_t* last = count >= kHead ? values + count - kHead : stage.data() + count;
    std::copy_n(last, kHead, previous);
}

using TMagnitudes = std::array<uint32_t, kEncoderOrders>;

// Every order's magnitudes or-ed, as a visitor of the differences gathers them.
struct SOredMagnitudes {
    TMagnitudes ored{};
    std::array<TLanes, kEncoderOrders> lanes{};

    [[gnu::always_inline]] void Add(const auto& d)
    {
        for (size_t k = 0; k < kEncoderOrders; ++k)
            OrMagnitude(ored[k], lanes[k], d[k]);
    }

    // The five orders' lanes folded together, two registers into one at each step: ten
    // shuffles, where folding each order's in halves took fifteen. Order 0 ends in lane 0,
    // 1 in lane 4, 2 in lane 2, 3 in lane 6 and 4 in lane 1.
    [[gnu::always_inline]] TMagnitudes Folded() const
    {
        const auto& m = lanes;
        const TLanes ab = __builtin_shufflevector(m[0], m[1], 0, 1, 2, 3, 8, 9, 10, 11) |
                          __builtin_shufflevector(m[0], m[1], 4, 5, 6, 7, 12, 13, 14, 15);
        const TLanes cd = __builtin_shufflevector(m[2], m[3], 0, 1, 2, 3, 8, 9, 10, 11) |
                          __builtin_shufflevector(m[2], m[3], 4, 5, 6, 7, 12, 13, 14, 15);
        TLanes e = m[4] | __builtin_shufflevector(m[4], m[4], 4, 5, 6, 7, 0, 1, 2, 3);
        // a, c | b, d two lanes each; e the same in each half.
        const TLanes abcd = __builtin_shufflevector(ab, cd, 0, 1, 8, 9, 4, 5, 12, 13) |
                            __builtin_shufflevector(ab, cd, 2, 3, 10, 11, 6, 7, 14, 15);
        e |= __builtin_shufflevector(e, e, 2, 3, 0, 1, 6, 7, 4, 5);
        // Each of a, c, b, d in its pair's even lane and e in the odd ones, then each lane
        // with its neighbour.
        const TLanes folded = __builtin_shufflevector(abcd, e, 0, 9, 2, 11, 4, 13, 6, 15) |
                              __builtin_shufflevector(abcd, e, 1, 8, 3, 10, 5, 12, 7, 14);
        return {ored[0] | folded[0], ored[1] | folded[4], ored[2] | folded[2], ored[3] | folded[6],
                ored[4] | folded[1]};
    }
};

template <int32_t Channels>
[[gnu::always_inline]] inline TMagnitudes MagnitudesOf(int32_t* previous, const int32_t* values, int32_t count)
{
    SOredMagnitudes sums;
    ComputeInLanes<Channels>(previous, values, count, [&](int32_t, const auto& d) { sums.Add(d); });
    return sums.Folded();
}

using TWidths = CDifferences::TWidths;

TWidths WidthsOfMagnitudes(const TMagnitudes& magnitudes)
{
    TWidths widths;
    for (size_t k = 0; k < kEncoderOrders; ++k)
        widths[k] = WidthOfMagnitudes(magnitudes[k]);
    return widths;
}

// The widths of blocks that follow each other in values. A block whose four values of each
// channel before it lie in values is taken where it lies; only those before are staged behind
// the history, which then takes the last values of all.
template <int32_t Channels>
[[gnu::always_inline]] inline void WidthsOfBlocks(int32_t* previous, const int32_t* values, const int32_t* sizes,
                                                  int32_t blocks, TWidths* widths)
{
    constexpr int32_t kHead = kPrimingValues * Channels;
    int32_t at = 0;
    int32_t b = 0;
    for (; b < blocks && at < kHead; at += sizes[b], ++b)
        widths[b] = WidthsOfMagnitudes(MagnitudesOf<Channels>(previous, values + at, sizes[b]));
    if (b == blocks)
        return;
    for (; b < blocks; at += sizes[b], ++b) {
        SOredMagnitudes sums;
        // A block of whole groups of lanes, as the blocks of a standard length are, leaves no
        // value to take alone: without the code for those, the sums stay in registers and
        // the block's end takes no or of the values' own sums.
        if (sizes[b] % kLanes == 0) {
            WalkWholeLanes<Channels>(values, at, at + sizes[b], [&](int32_t, const auto& d) { sums.Add(d); });
            widths[b] = WidthsOfMagnitudes(sums.Folded());
            continue;
        }
        WalkLanes<Channels>(values, at, at + sizes[b], [&](int32_t, const auto& d) { sums.Add(d); });
        widths[b] = WidthsOfMagnitudes(sums.Folded());
    }
    std::copy_n(values + at - kHead, kHead, previous);
}

template <int32_t Channels>
void BlockWidths(int32_t* previous, const int32_t* values, const int32_t* sizes, int32_t blocks, TWidths* widths)
{
    WidthsOfBlocks<Channels>(previous, values, sizes, blocks, widths);
}

// BlockWidths in AVX2's registers, for the processors that have them.
template <int32_t Channels>
__attribute__((target("avx2"))) void WideBlockWidths(int32_t* previous, const int32_t* values, const int32_t* sizes,
                                                     int32_t blocks, TWidths* widths)
{
    WidthsOfBlocks<Channels>(previous, values, sizes, blocks, widths);
}

// The residuals of Order, with the history as in MagnitudesOf.
template <int32_t Channels, int32_t Order>
[[gnu::always_inline]] inline void ComputeChannelsOrder(int32_t* previous, const int32_t* values, int32_t count, int32_t* residuals)
{
    ComputeInLanes<Channels>(previous, values, count,
                             [residuals](int32_t j, const auto& d) { Store(residuals + j, d[Order]); });
}

template <int32_t Channels>
[[gnu::always_inline]] inline void ComputeOrderOf(int32_t* previous, const int32_t* values, int32_t count, int32_t order, int32_t* residuals)
{
    switch (order) {
    case 0:
        return ComputeChannelsOrder<Channels, 0>(previous, values, count, residuals);
    case 1:
        return ComputeChannelsOrder<Channels, 1>(previous, values, count, residuals);
    case 2:
        return ComputeChannelsOrder<Channels, 2>(previous, values, count, residuals);
    case 3:
        return ComputeChannelsOrder<Channels, 3>(previous, values, count, residuals);
    default:
        return ComputeChannelsOrder<Channels, 4>(previous, values, count, residuals);
    }
}

// ComputeOrderOf in AVX2's registers.
template <int32_t Channels>
__attribute__((target("avx2"))) void WideComputeOrderOf(int32_t* previous, const int32_t* values, int32_t count,
                                                        int32_t order, int32_t* residuals)
{
    ComputeOrderOf<Channels>(previous, values, count, order, residuals);
}

#pragma GCC diagnostic pop

} // namespace

CDifferences::TWidths CDifferences::Widths(const int32_t* values, int32_t count)
{
    TWidths widths;
    Widths(values, &count, 1, &widths);
    return widths;
}

void CDifferences::Widths(const int32_t* values, const int32_t* sizes, int32_t blocks, TWidths* widths)
{
    int32_t* previous = m_previous.data();
    if (m_channels == 2)
        (m_wide ? WideBlockWidths<2> : BlockWidths<2>)(previous, values, sizes, blocks, widths);
    else
        (m_wide ? WideBlockWidths<1> : BlockWidths<1>)(previous, values, sizes, blocks, widths);
}

void CDifferences::ComputeOrder(const int32_t* values, int32_t count, int32_t order, int32_t* residuals)
{
    int32_t* previous = m_previous.data();
    if (m_channels == 2) {
        if (m_wide)
            WideComputeOrderOf<2>(previous, values, count, order, residuals);
        else
            ComputeOrderOf<2>(previous, values, count, order, residuals);
    } else if (m_wide) {
        WideComputeOrderOf<1>(previous, values, count, order, residuals);
    } else {
        ComputeOrderOf<1>(previous, values, count, order, residuals);
    }
}

void CDifferences::Follow(const int32_t* values, int32_t count)
{
    const auto ignore = [](int32_t, const auto&) {};
    if (m_channels == 2)
        ComputeInLanes<2>(m_previous.data(), values, count, ignore);
    else
        ComputeInLanes<1>(m_previous.data(), values, count, ignore);
}

} // namespace Orsk::Codec::UD1
