#pragma once

#include "orsk/product/fennik/fennik3base.h"

namespace Orsk::Product {

// The "Ulvo Fennik 3 HP": the Fennik 3's partitions with piano files of format 5, program
// labels in banks of four, and one hardware variant.
class CFennik3HP : public CFennik3Base {
public:
    explicit CFennik3HP(const SCaps& caps);
};

} // namespace Orsk::Product
