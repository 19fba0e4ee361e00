#pragma once

#include "orsk/product/partition/spartitionsamplib.h"

namespace Orsk::Product {

// A sample library of formats 1 and 2 ("usmp" up to 299, and files without a version).
class SPartitionSampLibV2 : public SPartitionSampLib {
public:
    SPartitionSampLibV2();
};

} // namespace Orsk::Product
