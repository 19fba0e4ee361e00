#pragma once

#include "orsk/product/spartition.h"
#include "orsk/product/filespec.h"

namespace Orsk::Product {

// A visible partition of the user's own files, saved in backups.
class SPartitionUserE2P : public SPartition {
public:
    SPartitionUserE2P(int32_t id, const wxString& name, const wxString& noun, const CFileSpec& spec);
};

} // namespace Orsk::Product
