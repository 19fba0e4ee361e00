#pragma once

#include "orsk/product/check/check.h"

namespace Orsk::Product {

// Fails when a file is older than the lowest version the instrument's content needs.
// Versions compare unsigned, so a file without a version (0xFFFFFFFF) passes.
class CCheckFileVersion : public CCheck {
public:
    CCheckFileVersion(int32_t minVersion, const wxString& message);

    std::unique_ptr<CCheck> Clone() const override;
    bool CheckFile(const CFile& file) override;
    bool CheckPartition(const CFileMap& files) override;

private:
    int32_t m_minVersion;
};

} // namespace Orsk::Product
