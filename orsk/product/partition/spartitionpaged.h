#pragma once

#include "orsk/product/partition/spartitionusere2p.h"

namespace Orsk::Product {

// Programs in pages of a fixed size, labelled by page and place counted from 1: with pages
// of five the locations read 11 to 15, 21 to 25, ...
class SPartitionPaged : public SPartitionUserE2P {
public:
    SPartitionPaged(int32_t id, const wxString& name, const wxString& noun, const CFileSpec& spec,
                    uint32_t perPage);

    wxString FormatLocation(uint32_t location) const override;

private:
    uint32_t m_perPage;
};

} // namespace Orsk::Product
