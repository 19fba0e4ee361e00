#pragma once

#include "orsk/product/varro/varro4base.h"

namespace Orsk::Product {

// The Varro 4 with file-transfer protocol 8 and later (OS 1.13 on): the split performance
// layout, content versions 0 and 1.
class CVarro4_FTv8 : public CVarro4Base {
public:
    explicit CVarro4_FTv8(const SCaps& caps);

    bool IsContentVersionSupported(int version) const override;
};

} // namespace Orsk::Product
