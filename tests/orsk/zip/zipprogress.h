#pragma once

#include <vector>

#include "orsk/zip/izip.h"

namespace Sorvel::Test {

// Records every progress report and, when asked, cancels at the n-th one (1 = the first).
class CZipProgress : public Orsk::Zip::IZip {
public:
    explicit CZipProgress(int cancelAt = 0) : m_cancelAt(cancelAt) {}

    Orsk::Progress::EProgressAnswer OnProgress(double percent) override;

    // Whether the reports rise steadily from 0 to 100 without NaN.
    bool IsSteady() const;

    std::vector<double> m_reports;

private:
    int m_cancelAt;
};

} // namespace Sorvel::Test
