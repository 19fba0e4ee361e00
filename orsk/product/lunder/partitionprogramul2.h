#pragma once

#include "orsk/product/partition/spartitionprogramrows.h"

namespace Orsk::Product {

// The Lunder 2's programs, in rows of five labelled 01:1 to 01:5, 02:1 ...
class CPartitionProgramUL2 : public SPartitionProgramRows {
public:
    explicit CPartitionProgramUL2(const CFileSpec& spec) : SPartitionProgramRows(spec, {5, "%02u:%u"}) {}
};

} // namespace Orsk::Product
