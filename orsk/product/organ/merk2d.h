#pragma once

#include "orsk/product/organ/organbase.h"

namespace Orsk::Product {

// The combo organ "Ulvo Merk2D".
class CMerk2D : public COrganBase {
public:
    explicit CMerk2D(const SCaps& caps);
};

} // namespace Orsk::Product
