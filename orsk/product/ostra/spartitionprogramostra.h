#pragma once

#include "orsk/product/partition/spartitionprogramrows.h"

namespace Orsk::Product {

// The Ostra's programs, in rows of five (11 to 15, 21 ...).
class SPartitionProgramOstra : public SPartitionProgramRows {
public:
    explicit SPartitionProgramOstra(const CFileSpec& spec) : SPartitionProgramRows(spec, {5}) {}
};

} // namespace Orsk::Product
