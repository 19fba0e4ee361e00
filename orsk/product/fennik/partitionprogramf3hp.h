#pragma once

#include "orsk/product/fennik/partitionprogramf4.h"

namespace Orsk::Product {

// The Fennik 3 HP's programs, labelled as the Fennik 4's.
class CPartitionProgramF3HP : public CPartitionProgramF4 {
public:
    using CPartitionProgramF4::CPartitionProgramF4;
};

} // namespace Orsk::Product
