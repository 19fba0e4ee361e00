#pragma once

#include "orsk/product/spartition.h"
#include "orsk/product/filespec.h"

namespace Orsk::Product {

// A partition of one file kind whose files must be sound.
class SPartitionFlash : public SPartition {
public:
    SPartitionFlash(int32_t id, const wxString& name, const wxString& noun, const CFileSpec& spec);
};

} // namespace Orsk::Product
