#pragma once

#include "orsk/product/check/check.h"

namespace Orsk::Product {

// Fails unless the partition holds exactly the expected number of files.
class CCheckFileCnt : public CCheck {
public:
    CCheckFileCnt(const wxString& noun, uint32_t count);

    std::unique_ptr<CCheck> Clone() const override;
    bool CheckFile(const CFile& file) override;
    bool CheckPartition(const CFileMap& files) override;

private:
    wxString m_noun;
    uint32_t m_count;
};

} // namespace Orsk::Product
