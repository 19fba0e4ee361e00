#pragma once

#include "orsk/product/partition/spartitionprogram.h"

namespace Orsk::Product {

// The Fennik 4's programs, in banks of four: 01:1 to 01:4, 02:1, ...
class CPartitionProgramF4 : public SPartitionProgram {
public:
    using SPartitionProgram::SPartitionProgram;

    wxString FormatLocation(uint32_t location) const override;
};

} // namespace Orsk::Product
