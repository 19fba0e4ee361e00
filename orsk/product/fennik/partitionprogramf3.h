#pragma once

#include "orsk/product/partition/spartitionprogram.h"

namespace Orsk::Product {

// The Fennik 3's programs, two to a number: 1A, 1B, 2A, ...
class CPartitionProgramF3 : public SPartitionProgram {
public:
    using SPartitionProgram::SPartitionProgram;

    wxString FormatLocation(uint32_t location) const override;
};

} // namespace Orsk::Product
