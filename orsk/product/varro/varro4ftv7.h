#pragma once

#include "orsk/product/varro/varro4base.h"

namespace Orsk::Product {

// The Varro 4 with file-transfer protocol 7 and older (OS 1.00 to 1.12): the old
// performance layout, content version 0 only.
class CVarro4_FTv7 : public CVarro4Base {
public:
    explicit CVarro4_FTv7(const SCaps& caps);
};

} // namespace Orsk::Product
