#include "orsk/codec/ud1/differences.h"

#include <algorithm>

namespace Orsk::Codec::UD1 {

namespace {

// Bits of the shortest two's-complement form of every value whose magnitudes were or-ed.
int32_t WidthOfMagnitudes(uint32_t magnitudes)
{
    return std::max(CDifferences::kMinWidth, magnitudes == 0 ? 1 : 33 - __builtin_clz(magnitudes));
}

uint32_t Magnitude(uint32_t residual)
{
    return residual ^ uint32_t(int32_t(residual) >> 31);
}

// Walks the values (channels interleaved) with every channel's history in locals for the
// length of the call, so that they live in registers, and hands each value's differences of
// orders 0 to 4 to visit(index, differences). The channel of a value is known from its place
// in a group of Channels.
template <int32_t Channels, typename Visit>
void WalkDifferences(std::array<std::array<uint32_t, 4>, 2>& previous, const int32_t* values, int32_t count,
                     Visit&& visit)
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
            visit(i + c, d0, d1, d2, d3, d4);
        }
    }
    for (int32_t c = 0; c < Channels; ++c)
        previous[size_t(c)] = {p0[c], p1[c], p2[c], p3[c]};
}

template <int32_t Channels>
void ComputeChannels(std::array<std::array<uint32_t, 4>, 2>& previous, const int32_t* values, int32_t count,
                     const std::array<int32_t*, kEncoderOrders>& residuals,
                     std::array<uint32_t, kEncoderOrders>& magnitudes)
{
    uint32_t m0 = 0, m1 = 0, m2 = 0, m3 = 0, m4 = 0;
    int32_t* const r0 = residuals[0];
    int32_t* const r1 = residuals[1];
    int32_t* const r2 = residuals[2];
    int32_t* const r3 = residuals[3];
    int32_t* const r4 = residuals[4];
    WalkDifferences<Channels>(previous, values, count,
                              [&](int32_t j, uint32_t d0, uint32_t d1, uint32_t d2, uint32_t d3, uint32_t d4) {
                                  r0[j] = int32_t(d0);
                                  r1[j] = int32_t(d1);
                                  r2[j] = int32_t(d2);
                                  r3[j] = int32_t(d3);
                                  r4[j] = int32_t(d4);
                                  m0 |= Magnitude(d0);
                                  m1 |= Magnitude(d1);
                                  m2 |= Magnitude(d2);
                                  m3 |= Magnitude(d3);
                                  m4 |= Magnitude(d4);
                              });
    magnitudes = {m0, m1, m2, m3, m4};
}

// The history as in ComputeChannels; only the residuals of Order are stored.
template <int32_t Channels, int32_t Order>
void ComputeChannelsOrder(std::array<std::array<uint32_t, 4>, 2>& previous, const int32_t* values, int32_t count,
                          int32_t* residuals)
{
    WalkDifferences<Channels>(previous, values, count,
                              [residuals](int32_t j, uint32_t d0, uint32_t d1, uint32_t d2, uint32_t d3, uint32_t d4) {
                                  const uint32_t d[] = {d0, d1, d2, d3, d4};
                                  residuals[j] = int32_t(d[Order]);
                              });
}

template <int32_t Channels>
void ComputeOrderOf(std::array<std::array<uint32_t, 4>, 2>& previous, const int32_t* values, int32_t count,
                    int32_t order, int32_t* residuals)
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
