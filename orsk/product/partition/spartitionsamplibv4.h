#pragma once

#include "orsk/product/partition/spartitionsamplib.h"

namespace Orsk::Product {

// A sample library of format 4 ("usmp4" 400 to 499); categories may be set.
class SPartitionSampLibV4 : public SPartitionSampLib {
public:
    SPartitionSampLibV4();
};

} // namespace Orsk::Product
