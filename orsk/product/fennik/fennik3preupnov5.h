#pragma once

#include "orsk/product/fennik/fennik3base.h"

namespace Orsk::Product {

// The "Ulvo Fennik 3" of OS 1.00 to 2.49: piano files of format 4 only.
class CFennik3_PreUPNOv5 : public CFennik3Base {
public:
    explicit CFennik3_PreUPNOv5(const SCaps& caps);
};

} // namespace Orsk::Product
