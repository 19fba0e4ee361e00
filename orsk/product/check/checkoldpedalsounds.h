#pragma once

#include "orsk/product/check/check.h"

namespace Orsk::Product {

// Never fails. When a piano file of a pedal partition has an error status, every piano
// file of the partition is given that status, so that the status check behind it in the
// list reports the old pedal sounds as a whole. Models put it first in the list.
class CCheckOldPedalSounds : public CCheck {
public:
    CCheckOldPedalSounds();

    std::unique_ptr<CCheck> Clone() const override;
    // False for a piano file with an error status, whose status it keeps.
    bool CheckFile(const CFile& file) override;
    bool CheckPartition(const CFileMap& files) override;

private:
    int32_t m_status = 0;
};

} // namespace Orsk::Product
