#pragma once

#include "orsk/product/partition/spartitionhiddene2p.h"

namespace Orsk::Product {

// The live memories.
class SPartitionLive : public SPartitionHiddenE2P {
public:
    explicit SPartitionLive(const CFileSpec& spec);
};

} // namespace Orsk::Product
