#pragma once

#include "orsk/product/partition/spartitionromflash.h"

namespace Orsk::Product {

// The "Transient" partition of the Dremo 2's older OS builds, beside its unsorted sample
// library: format-3 sample files ("usmp3", stored as "usmp") of every version. Its
// contents are not checked.
class SPartitionSDremo : public SPartitionROMFlash {
public:
    SPartitionSDremo();
};

} // namespace Orsk::Product
