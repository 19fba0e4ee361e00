#pragma once

#include "orsk/product/partition/spartitionflash.h"

namespace Orsk::Product {

// A flash partition that must not be empty; shown in one list only.
class SPartitionROMFlash : public SPartitionFlash {
public:
    SPartitionROMFlash(int32_t id, const wxString& name, const wxString& noun, const CFileSpec& spec);
};

} // namespace Orsk::Product
