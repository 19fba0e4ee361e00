#pragma once

#include "orsk/product/organ/organbase.h"

namespace Orsk::Product {

// The combo organ "Ulvo Merk2"; its backups take the pipe sounds.
class CMerk2 : public COrganBase {
public:
    explicit CMerk2(const SCaps& caps);
};

} // namespace Orsk::Product
