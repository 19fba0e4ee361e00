#pragma once

#include "orsk/product/partition/spartitionsamplib.h"

namespace Orsk::Product {

// A sample library of format 1 ("usmp" up to 199, and files without a version).
class SPartitionSampLibV1 : public SPartitionSampLib {
public:
    SPartitionSampLibV1();
};

} // namespace Orsk::Product
