#include "orsk/codec/ud1/differences.h"

#include <algorithm>
#include <cstring>

namespace Orsk::Codec::UD1 {

namespace {

// Bits of the shortest two's-complement form of every value whose magnitudes were or-ed.
int32_t WidthOfMagnitudes(uint32_t magnitudes)
{
    return std::max(CDifferences::kMinWidth, magnitudes == 0 ? 1 : 33 - __builtin_clz(magnitudes));
}

// Four values at once, in vector registers on any target that has them (SSE2 on every
// x86-64): the planner takes each block's differences of every order, and that is most of
// an encode's arithmetic.
using TLanes = uint32_t __attribute__((vector_size(16)));
using TSignedLanes = int32_t __attribute__((vector_size(16)));
constexpr int32_t kLanes = 4;

TLanes LoadLanes(const int32_t* at)
{
    TLanes lanes;
    std::memcpy(&lanes, at, sizeof lanes);
    return lanes;
}

void Store(int32_t* at, TLanes lanes) { std::memcpy(at, &lanes, sizeof lanes); }
void Store(int32_t* at, uint32_t value) { *at = int32_t(value); }

uint32_t Magnitude(uint32_t residual) { return residual ^ uint32_t(int32_t(residual) >> 31); }
TLanes Magnitude(TLanes residuals) { return residuals ^ TLanes(TSignedLanes(residuals) >> 31); }

// Or-s the magnitudes of one value's residual, or of four, into those of their kind.
void OrMagnitude(uint32_t& ored, TLanes&, uint32_t residual) { ored |= Magnitude(residual); }
void OrMagnitude(uint32_t&, TLanes& ored, TLanes residuals) { ored |= Magnitude(residuals); }

using THistories = std::array<std::array<uint32_t, 4>, 2>;

// The differences of orders 0 to 4 at a value, from it (x0) and the four before it of its
// channel (x1 the nearest): the same as the running history gives, in 32-bit wrapping
// arithmetic, without needing the values before it in turn.
template <typename T>
std::array<T, kEncoderOrders> DifferencesAt(T x0, T x1, T x2, T x3, T x4)
{
    // Each order at the value (a) and at one (b), two (c) and three (d) values before it.
    const T a1 = x0 - x1, b1 = x1 - x2, c1 = x2 - x3, d1 = x3 - x4;
    const T a2 = a1 - b1, b2 = b1 - c1, c2 = c1 - d1;
    const T a3 = a2 - b2, b3 = b2 - c2;
    return {x0, a1, a2, a3, a3 - b3};
}

// Walks the values (channels interleaved) with every channel's history in locals for the
// length of the call, so that they live in registers, and hands each value's differences of
// orders 0 to 4 to visit(index, differences). The channel of a value is known from its place
// in a group of Channels.
template <int32_t Channels, typename Visit>
void WalkDifferences(THistories& previous, const int32_t* values, int32_t count, Visit&& visit)
{
    uint32_t p0[Channels], p1[Channels], p2[Channels], p3[Channels];
    for (int32_t c = 0; c < Channels; ++c) {
        p0[c] = previous[size_t(c)][0];
        p1[c] = previous[size_t(c)][1];
        p2[c] = previous[size_t(c)][2];
        p3[c] = previous[size_t(c)][3];
    }
    for (int32_t i = 0; i < count; i += Channels) {
        for (int32_t c = 0; c < Channels && i + c < count; ++c) {
            const uint32_t d0 = uint32_t(values[i + c]);
            const uint32_t d1 = d0 - p0[c];
            const uint32_t d2 = d1 - p1[c];
            const uint32_t d3 = d2 - p2[c];
            const uint32_t d4 = d3 - p3[c];
            p0[c] = d0;
            p1[c] = d1;
            p2[c] = d2;
            p3[c] = d3;
            visit(i + c, std::array<uint32_t, kEncoderOrders>{d0, d1, d2, d3, d4});
        }
    }
    for (int32_t c = 0; c < Channels; ++c)
        previous[size_t(c)] = {p0[c], p1[c], p2[c], p3[c]};
}

// The differences as WalkDifferences hands them, visit(index, differences) taking four
// values' at a time (as TLanes) or one value's (as uint32_t). The history runs through the
// first four values of each channel; after them every difference comes from the call's own
// values, which need not be walked one after the other.
template <int32_t Channels, typename Visit>
void ComputeInLanes(THistories& previous, const int32_t* values, int32_t count, Visit&& visit)
{
    constexpr int32_t kHead = (kEncoderOrders - 1) * Channels;
    // Too few for the lanes to pay, and a channel's last value must lie past the head.
    if (count < kHead + Channels) {
        WalkDifferences<Channels>(previous, values, count, visit);
        return;
    }
    WalkDifferences<Channels>(previous, values, kHead, visit);
    const auto at = [&](int32_t i) {
        return DifferencesAt(uint32_t(values[i]), uint32_t(values[i - Channels]), uint32_t(values[i - 2 * Channels]),
                             uint32_t(values[i - 3 * Channels]), uint32_t(values[i - 4 * Channels]));
    };
    int32_t i = kHead;
    for (; i + kLanes <= count; i += kLanes) {
        visit(i, DifferencesAt(LoadLanes(values + i), LoadLanes(values + i - Channels),
                               LoadLanes(values + i - 2 * Channels), LoadLanes(values + i - 3 * Channels),
                               LoadLanes(values + i - 4 * Channels)));
    }
    for (; i < count; ++i)
        visit(i, at(i));
    // Each channel's history is its last value's differences.
    for (int32_t c = 0; c < Channels; ++c) {
        const std::array<uint32_t, kEncoderOrders> last = at((count - 1 - c) / Channels * Channels + c);
        previous[size_t(c)] = {last[0], last[1], last[2], last[3]};
    }
}

template <int32_t Channels>
void ComputeChannels(THistories& previous, const int32_t* values, int32_t count,
                     const std::array<int32_t*, kEncoderOrders>& residuals,
                     std::array<uint32_t, kEncoderOrders>& magnitudes)
{
    std::array<uint32_t, kEncoderOrders> ored{};
    std::array<TLanes, kEncoderOrders> oredLanes{};
    ComputeInLanes<Channels>(previous, values, count, [&](int32_t j, const auto& d) {
        for (size_t k = 0; k < kEncoderOrders; ++k) {
            Store(residuals[k] + j, d[k]);
            OrMagnitude(ored[k], oredLanes[k], d[k]);
        }
    });
    for (size_t k = 0; k < kEncoderOrders; ++k)
        magnitudes[k] = ored[k] | oredLanes[k][0] | oredLanes[k][1] | oredLanes[k][2] | oredLanes[k][3];
}

// The history as in ComputeChannels; only the residuals of Order are stored.
template <int32_t Channels, int32_t Order>
void ComputeChannelsOrder(THistories& previous, const int32_t* values, int32_t count, int32_t* residuals)
{
    ComputeInLanes<Channels>(previous, values, count,
                             [residuals](int32_t j, const auto& d) { Store(residuals + j, d[Order]); });
}

template <int32_t Channels>
void ComputeOrderOf(THistories& previous, const int32_t* values, int32_t count, int32_t order, int32_t* residuals)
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

} // namespace

CDifferences::TWidths CDifferences::Compute(const int32_t* values, int32_t count,
                                            const std::array<int32_t*, kEncoderOrders>& residuals)
{
    std::array<uint32_t, kEncoderOrders> magnitudes{};
    if (m_channels == 2)
        ComputeChannels<2>(m_previous, values, count, residuals, magnitudes);
    else
        ComputeChannels<1>(m_previous, values, count, residuals, magnitudes);
    TWidths widths;
    for (int32_t k = 0; k < kEncoderOrders; ++k)
        widths[size_t(k)] = WidthOfMagnitudes(magnitudes[size_t(k)]);
    return widths;
}

void CDifferences::ComputeOrder(const int32_t* values, int32_t count, int32_t order, int32_t* residuals)
{
    if (m_channels == 2)
        ComputeOrderOf<2>(m_previous, values, count, order, residuals);
    else
        ComputeOrderOf<1>(m_previous, values, count, order, residuals);
}

} // namespace Orsk::Codec::UD1
