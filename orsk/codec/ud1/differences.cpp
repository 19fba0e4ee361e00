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

} // namespace

void CDifferences::Reset()
{
    m_previous = {};
}

CDifferences::TWidths CDifferences::Widths(const int32_t* values, int32_t count)
{
    std::array<uint32_t, kEncoderOrders> magnitudes{};
    std::array<uint32_t, kEncoderOrders> residuals{};
    for (int32_t i = 0; i < count; ++i) {
        Step(m_previous[i % m_channels], values[i], residuals);
        for (int32_t k = 0; k < kEncoderOrders; ++k)
            magnitudes[k] |= Magnitude(residuals[k]);
    }
    TWidths widths;
    for (int32_t k = 0; k < kEncoderOrders; ++k)
        widths[k] = WidthOfMagnitudes(magnitudes[k]);
    return widths;
}

int32_t CDifferences::Residuals(const int32_t* values, int32_t count, int32_t order, int32_t* out)
{
    uint32_t magnitudes = 0;
    std::array<uint32_t, kEncoderOrders> residuals{};
    for (int32_t i = 0; i < count; ++i) {
        Step(m_previous[i % m_channels], values[i], residuals);
        out[i] = int32_t(residuals[order]);
        magnitudes |= Magnitude(residuals[order]);
    }
    return WidthOfMagnitudes(magnitudes);
}

} // namespace Orsk::Codec::UD1
