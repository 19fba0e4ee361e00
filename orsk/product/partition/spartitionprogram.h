#pragma once

#include "orsk/product/partition/spartitionusere2p.h"

namespace Orsk::Product {

// The programs. Models derive their own program kinds to label locations.
class SPartitionProgram : public SPartitionUserE2P {
public:
    explicit SPartitionProgram(const CFileSpec& spec);
};

} // namespace Orsk::Product
