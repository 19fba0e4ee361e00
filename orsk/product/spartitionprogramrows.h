#pragma once

#include "orsk/product/spartitionprogram.h"

namespace Orsk::Product {

// Programs laid out in rows of a fixed length, labelled by row and place: with rows of 5
// the locations read 11 to 15, 21 to 25, ...
class SPartitionProgramRows : public SPartitionProgram {
public:
    SPartitionProgramRows(const CFileSpec& spec, uint32_t rowLength);

    wxString FormatLocation(uint32_t location) const override;

private:
    uint32_t m_rowLength;
};

} // namespace Orsk::Product
