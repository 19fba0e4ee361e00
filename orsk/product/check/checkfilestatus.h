#pragma once

#include "orsk/product/check/check.h"

namespace Orsk::Product {

// Fails when a file of the partition is not sound (its instrument status is not 0); the
// message then names what is wrong with the first such file in location order.
class CCheckFileStatus : public CCheck {
public:
    // noun: the partition's item noun ("piano", "sample", ...); messages append "s".
    explicit CCheckFileStatus(const wxString& noun);

    std::unique_ptr<CCheck> Clone() const override;
    bool CheckFile(const CFile& file) override;
    bool CheckPartition(const CFileMap& files) override;

private:
    wxString m_noun;
};

} // namespace Orsk::Product
