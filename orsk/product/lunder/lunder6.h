#pragma once

#include "orsk/product/ostra/ostra2.h"

namespace Orsk::Product {

// The stage piano "Ulvo Lunder 6": the Ostra 2 with the Lunder 6's file kinds.
class CLunder6 : public COstra2 {
public:
    explicit CLunder6(const SCaps& caps);
};

} // namespace Orsk::Product
