#pragma once

#include "orsk/product/partition/spartitionpiano.h"

namespace Orsk::Product {

// A piano library of formats 5 and 6 ("upno" 500 to 699).
class SPartitionPianoV6 : public SPartitionPiano {
public:
    SPartitionPianoV6();
};

} // namespace Orsk::Product
