/*
 * Keeps each percentage and cancels when their count reaches m_cancelAt; a count starts at 1, so 0
 * cancels nothing.
 */
#include "tests/orsk/zip/zipprogress.h"

#include <cmath>

namespace Sorvel::Test {

Orsk::Progress::EProgressAnswer CZipProgress::OnProgress(double percent)
{
    m_reports.push_back(percent);
    return int(m_reports.size()) == m_cancelAt ? Orsk::Progress::PROGRESS_CANCEL : Orsk::Progress::PROGRESS_CONTINUE;
}

bool CZipProgress::IsSteady() const
{
    double previous = 0;
    for (double report : m_reports) {
        // NaN makes both comparisons false, hence its own test.
        if (std::isnan(report) || report < previous || report > 100)
            return false;
        previous = report;
    }
    return true;
}

} // namespace Sorvel::Test
