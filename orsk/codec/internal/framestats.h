#pragma once

#include <array>

namespace Orsk::Codec {

// The figures of the frames one thread plans, gathered without sharing anything and then
// handed to the shared progress at once: frame counts by residual width and predictor
// order, and the range of their ratios.
class CFrameStats {
public:
    static constexpr int kWidths = 15; // residual widths 1 to 15
    static constexpr int kOrders = 8;  // predictor orders 0 to 7
    static constexpr double kNoMinRatio = 4294967295.0;

    // Widths and orders outside the ranges count in no histogram.
    void Add(double ratio, int order, int width)
    {
        if (ratio < m_minRatio)
            m_minRatio = ratio;
        if (ratio > m_maxRatio)
            m_maxRatio = ratio;
        if (width >= 1 && width <= kWidths)
            ++m_widthCount[size_t(width)];
        if (order >= 0 && order < kOrders)
            ++m_orderCount[size_t(order)];
    }

    double GetMinRatio() const { return m_minRatio; }
    double GetMaxRatio() const { return m_maxRatio; }
    // Index w for width w; index 0 is never counted.
    const std::array<int, kWidths + 1>& GetWidthCounts() const { return m_widthCount; }
    const std::array<int, kOrders>& GetOrderCounts() const { return m_orderCount; }

private:
    double m_minRatio = kNoMinRatio;
    double m_maxRatio = 0.0;
    std::array<int, kWidths + 1> m_widthCount{};
    std::array<int, kOrders> m_orderCount{};
};

} // namespace Orsk::Codec
