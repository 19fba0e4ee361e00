#pragma once

#include <string>
#include <vector>

#include "orsk/codec/progress.h"

// Keeps what the encoder reports and asks it to stop once a given percentage is reached.
class CRecordingProgress : public Orsk::Codec::CProgress {
public:
    explicit CRecordingProgress(double cancelAt = 1000.0) : m_cancelAt(cancelAt) {}

    void SetPercent(double percent) override
    {
        percents.push_back(percent);
        if (percent >= m_cancelAt)
            Cancel();
    }
    void Log(const std::string& text) override { logs.push_back(text); }
    bool IsLogging() const override { return true; }

    std::vector<double> percents;
    std::vector<std::string> logs;

private:
    double m_cancelAt;
};
