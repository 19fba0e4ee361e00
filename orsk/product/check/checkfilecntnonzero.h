#pragma once

#include "orsk/product/check/check.h"

namespace Orsk::Product {

// Fails when the partition holds no file at all.
class CCheckFileCntNonZero : public CCheck {
public:
    explicit CCheckFileCntNonZero(const wxString& noun);

    std::unique_ptr<CCheck> Clone() const override;
    bool CheckFile(const CFile& file) override;
    bool CheckPartition(const CFileMap& files) override;
};

} // namespace Orsk::Product
