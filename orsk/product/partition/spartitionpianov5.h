#pragma once

#include "orsk/product/partition/spartitionpiano.h"

namespace Orsk::Product {

// A piano library of format 5 ("upno" 500 to 599).
class SPartitionPianoV5 : public SPartitionPiano {
public:
    SPartitionPianoV5();
};

} // namespace Orsk::Product
