#pragma once

#include "orsk/product/spartition.h"
#include "orsk/product/filespec.h"

namespace Orsk::Product {

// A hidden partition of instrument data that backups save and nothing checks.
class SPartitionHiddenE2P : public SPartition {
public:
    SPartitionHiddenE2P(int32_t id, const wxString& name, const CFileSpec& spec);
};

} // namespace Orsk::Product
