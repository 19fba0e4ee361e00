#pragma once

#include "orsk/product/spartition.h"

namespace Orsk::Product {

// The piano-pedal sounds ("updl"): must hold sound files, none broken.
class SPartitionPedal : public SPartition {
public:
    SPartitionPedal();
};

} // namespace Orsk::Product
