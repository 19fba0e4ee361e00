#pragma once

#include "orsk/product/partition/slocationrows.h"
#include "orsk/product/partition/spartitionprogram.h"

namespace Orsk::Product {

// Programs laid out in rows of a fixed length, labelled by row and place: with rows of 5
// the locations read 11 to 15, 21 to 25, ...
class SPartitionProgramRows : public SPartitionProgram {
public:
    SPartitionProgramRows(const CFileSpec& spec, const SLocationRows& rows);

    wxString FormatLocation(uint32_t location) const override;

private:
    SLocationRows m_rows;
};

} // namespace Orsk::Product
