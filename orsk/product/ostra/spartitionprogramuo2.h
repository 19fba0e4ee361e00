#pragma once

#include "orsk/product/partition/spartitionprogramrows.h"

namespace Orsk::Product {

// The Ostra 2's programs, in rows of six (11 to 16, 21 ...).
class SPartitionProgramUO2 : public SPartitionProgramRows {
public:
    explicit SPartitionProgramUO2(const CFileSpec& spec) : SPartitionProgramRows(spec, {6}) {}
};

} // namespace Orsk::Product
