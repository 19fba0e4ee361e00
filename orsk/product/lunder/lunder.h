#pragma once

#include "orsk/product/lunder/lunderbase.h"

namespace Orsk::Product {

// The first stage piano "Ulvo Lunder": pianos, programs without bundles, live memories and
// system settings.
class CLunder : public CLunderBase {
public:
    explicit CLunder(const SCaps& caps);
};

} // namespace Orsk::Product
