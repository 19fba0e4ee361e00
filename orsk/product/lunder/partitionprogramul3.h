#pragma once

#include "orsk/product/partition/spartitionprogramrows.h"

namespace Orsk::Product {

// The Lunder 3's programs, in rows of five whose rows count from 0: 01 to 05, 11 ...
class CPartitionProgramUL3 : public SPartitionProgramRows {
public:
    explicit CPartitionProgramUL3(const CFileSpec& spec) : SPartitionProgramRows(spec, {5, "%u%u", 0}) {}
};

} // namespace Orsk::Product
