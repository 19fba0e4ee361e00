/*
 * Gathers coding statistics from several threads and turns them into ratios and histograms. Each
 * thread hands over a finished batch, which is merged into the shared atomics; the readers copy
 * those one by one, so a result read during a merge may mix old and new counts. The percent and
 * log hooks do nothing unless overridden.
 */
#include "orsk/codec/progress.h"

namespace Orsk::Codec {

CProgress::CProgress() = default;
CProgress::~CProgress() = default;

void CProgress::SetPercent(double) {}

void CProgress::Log(const std::string&) {}

void CProgress::Reset()
{
    m_inputBytes = 0;
    m_outputBytes = 0;
    m_minRatio = kNoMinRatio;
    m_maxRatio = 0.0;
    for (auto& count : m_widthCount)
        count = 0;
    for (auto& count : m_orderCount)
        count = 0;
}

void CProgress::AddFrameStats(const CFrameStats& stats)
{
    // Minimum and maximum are kept apart: one batch can move both ends.
    const double ratio = stats.GetMinRatio();
    double min = m_minRatio.load();
    // A failed exchange reloads min, so the loop ends once this ratio is stored or another thread
    // has stored one at least as small.
    while (ratio < min && !m_minRatio.compare_exchange_weak(min, ratio)) {
    }
    const double top = stats.GetMaxRatio();
    double max = m_maxRatio.load();
    while (top > max && !m_maxRatio.compare_exchange_weak(max, top)) {
    }
    for (size_t width = 1; width <= kWidths; ++width)
        m_widthCount[width] += stats.GetWidthCounts()[width];
    for (size_t order = 0; order < kOrders; ++order)
        m_orderCount[order] += stats.GetOrderCounts()[order];
}

double CProgress::GetRatioPercent() const
{
    // One read serves both the zero test and the division, so a concurrent Reset cannot slip a
    // zero divisor in between.
    const int input = m_inputBytes;
    return input == 0 ? 0.0 : double(m_outputBytes) / double(input) * 100.0;
}

void CProgress::GetMinMaxRatio(double& min, double& max) const
{
    min = m_minRatio;
    max = m_maxRatio;
}

std::array<int, CProgress::kWidths> CProgress::GetWidthHistogram() const
{
    std::array<int, kWidths> counts{};
    for (int width = 1; width <= kWidths; ++width)
        counts[size_t(width - 1)] = m_widthCount[size_t(width)];
    return counts;
}

std::array<int, CProgress::kOrders> CProgress::GetOrderHistogram() const
{
    std::array<int, kOrders> counts{};
    for (int order = 0; order < kOrders; ++order)
        counts[size_t(order)] = m_orderCount[size_t(order)];
    return counts;
}

} // namespace Orsk::Codec
