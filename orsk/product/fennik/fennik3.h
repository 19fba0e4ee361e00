#pragma once

#include "orsk/product/fennik/fennik3base.h"

namespace Orsk::Product {

// The "Ulvo Fennik 3" from OS 2.50 on: piano files of formats 4 and 5.
class CFennik3 : public CFennik3Base {
public:
    explicit CFennik3(const SCaps& caps);
};

} // namespace Orsk::Product
