#pragma once

#include "orsk/product/partition/spartitionsamplib.h"

namespace Orsk::Product {

// A sample library of format 3 ("usmp3" 300 to 399); categories may be set.
class SPartitionSampLibV3 : public SPartitionSampLib {
public:
    SPartitionSampLibV3();
};

} // namespace Orsk::Product
