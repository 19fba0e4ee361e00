#pragma once

#include <array>
#include <atomic>
#include <string>

#include "orsk/codec/internal/framestats.h"

namespace Orsk::Codec {

// The encoder's progress, cancel request and statistics. One object is shared by all
// stroke jobs of an encode, which update it from worker threads at once: every counter is
// atomic, so the figures are exact, though the minimum and maximum ratio may each be taken
// a moment after a concurrent update.
class CProgress {
public:
    static constexpr int kWidths = CFrameStats::kWidths;
    static constexpr int kOrders = CFrameStats::kOrders;
    static constexpr double kNoMinRatio = CFrameStats::kNoMinRatio;

    CProgress();
    virtual ~CProgress();
    CProgress(const CProgress&) = delete;
    CProgress& operator=(const CProgress&) = delete;

    virtual void SetPercent(double percent);
    // A line of the encoder's log, in UTF-8.
    virtual void Log(const std::string& text);
    // Whether Log lines reach anyone: a line is made only then, since formatting a dozen
    // lines for every stroke is a large part of coding a short one.
    virtual bool IsLogging() const { return false; }

    // Clears the counts, histograms and ratio range; a cancel request stays.
    void Reset();
    void AddInput(int bytes) { m_inputBytes += bytes; }
    void AddOutput(int bytes) { m_outputBytes += bytes; }
    void SetOutput(int bytes) { m_outputBytes = bytes; }
    // A thread's frames, added at once: the threads share no counter while they plan.
    void AddFrameStats(const CFrameStats& stats);

    // Any thread may ask; the encoder stops at its next frame.
    void Cancel() { m_cancel = true; }
    bool IsCancelled() const { return m_cancel; }

    int GetInputBytes() const { return m_inputBytes; }
    int GetOutputBytes() const { return m_outputBytes; }
    // Output as a percentage of input; 0 before any input.
    double GetRatioPercent() const;
    void GetMinMaxRatio(double& min, double& max) const;
    // Frames by residual width, index 0 for width 1.
    std::array<int, kWidths> GetWidthHistogram() const;
    std::array<int, kOrders> GetOrderHistogram() const;

private:
    std::atomic<int> m_inputBytes{0};
    std::atomic<int> m_outputBytes{0};
    std::atomic<double> m_minRatio{kNoMinRatio};
    std::atomic<double> m_maxRatio{0.0};
    std::array<std::atomic<int>, kWidths + 1> m_widthCount{};
    std::array<std::atomic<int>, kOrders> m_orderCount{};
    std::atomic<bool> m_cancel{false};
};

} // namespace Orsk::Codec
