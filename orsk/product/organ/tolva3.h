#pragma once

#include "orsk/product/organ/organbase.h"

namespace Orsk::Product {

// The stage organ "Ulvo Tolva 3", with program bundles.
class CTolva3 : public COrganBase {
public:
    explicit CTolva3(const SCaps& caps);
};

} // namespace Orsk::Product
